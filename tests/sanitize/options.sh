# The sanitizers' run-time options for the tests; the suppression files beside this one name
# outside libraries only, never the project's code.
# usage: source tests/sanitize/options.sh address|thread
kq_sanitize_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $1 in
  address)
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
    export LSAN_OPTIONS="suppressions=$kq_sanitize_dir/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
  thread)
    export TSAN_OPTIONS="suppressions=$kq_sanitize_dir/tsan.supp:print_suppressions=0:second_deadlock_stack=1"
    ;;
  *)
    echo "options.sh: address or thread, not '$1'" >&2
    return 2
    ;;
esac
