# KQ_SANITIZE=address|thread builds everything with that sanitizer; scripts/sanitize.sh configures
# such a build in a folder of its own and runs the tests there with tests/sanitize/ options.
set(KQ_SANITIZE "" CACHE STRING "Sanitizer to build everything with: address (with undefined behaviour checks) or thread; empty for none")
set_property(CACHE KQ_SANITIZE PROPERTY STRINGS "" address thread)

if(KQ_SANITIZE STREQUAL "address")
  # Undefined behaviour stops the program, so a test that meets it fails rather than printing a line.
  set(kq_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(KQ_SANITIZE STREQUAL "thread")
  set(kq_sanitize_flags -fsanitize=thread)
elseif(KQ_SANITIZE)
  message(FATAL_ERROR "KQ_SANITIZE is address or thread, not '${KQ_SANITIZE}'")
endif()

if(KQ_SANITIZE)
  add_compile_options(${kq_sanitize_flags} -fno-omit-frame-pointer)
  add_link_options(${kq_sanitize_flags})
endif()
