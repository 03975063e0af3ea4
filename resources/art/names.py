"""Reading a picture name: its folder, its base name and the control state it shows."""
import re

_SUFFIX_STATES = [
    (("_hover", "_highlight", "_hightlight"), "hover"),
    (("_active", "_acvive", "_actibve", "_down", "_press"), "pressed"),
    (("_forbid", "_forbiden"), "disabled"),
    (("_normal", "_norml"), "normal"),
]
_NUMBERED = [
    # hall pictures numbered 1 normal, 2 hover, 3 pressed
    (re.compile(r"^(service|help|feedback|account|recharge|dealwith|ntfclose|close_0|min_1|config_1)_([123])$"),
     {"1": "normal", "2": "hover", "3": "pressed"}),
    (re.compile(r"^(notification)([123])$"), {"1": "normal", "2": "hover", "3": "pressed"}),
    (re.compile(r"^(loginbtn)_0([1-4])$"), {"1": "normal", "2": "hover", "3": "pressed", "4": "disabled"}),
    (re.compile(r"^(help|personset|sysetting)0([01])$"), {"0": "normal", "1": "hover"}),
    (re.compile(r"^(info1)_0([12])$"), {"1": "normal", "2": "hover"}),
]
_BUTTON_ROW = re.compile(r"^button_0([123])_(0[35])$")


def split(name):
    """(folder, base, state) of a picture name such as "Btn\\giving_button_hover.png";
    folder and base are lower case, the extension dropped."""
    path = name.replace("\\", "/").lower()
    folder, _, file = path.rpartition("/")
    stem = file.rsplit(".", 1)[0]
    m = _BUTTON_ROW.match(stem)
    if m:
        return folder, "button_" + m.group(2), {"1": "normal", "2": "hover", "3": "pressed"}[m.group(1)]
    for pattern, states in _NUMBERED:
        m = pattern.match(stem)
        if m:
            return folder, m.group(1), states[m.group(2)]
    for suffixes, state in _SUFFIX_STATES:
        for suffix in suffixes:
            if stem.endswith(suffix) and len(stem) > len(suffix):
                return folder, stem[: -len(suffix)], state
    return folder, stem, "normal"


def number(stem):
    """The trailing number of a name ("level_12" -> 12), or None."""
    m = re.search(r"(\d+)$", stem)
    return int(m.group(1)) if m else None
