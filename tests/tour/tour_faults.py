"""How the tour's picture tests end: every fault on a line of its own, a summary, the exit code."""


def report(faults, summary=None):
    for fault in faults:
        print(fault)
    print(summary if summary is not None else "%d faults" % len(faults))
    return 1 if faults else 0
