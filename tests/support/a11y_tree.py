"""The program's elements on the accessibility bus as a flat walk, for the
real-window checks of what a screen reader finds (pyatspi, so run by
/usr/bin/python3)."""
import re

import pyatspi


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "ZOVA":
            return a
    return None


def walk(acc, depth=0, out=None):
    out = [] if out is None else out
    try:
        states = acc.getState()
        out.append({
            "acc": acc,
            "depth": depth,
            "role": acc.getRoleName(),
            "name": acc.name or "",
            "description": acc.description or "",
            "checked": states.contains(pyatspi.STATE_CHECKED),
            "enabled": states.contains(pyatspi.STATE_ENABLED),
            "showing": states.contains(pyatspi.STATE_SHOWING),
            "focused": states.contains(pyatspi.STATE_FOCUSED),
            "selected": states.contains(pyatspi.STATE_SELECTED),
        })
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1, out)
    except Exception:  # an element that went away during the walk
        pass
    return out


def find(tree, role, name):
    rx = re.compile(name)
    return [e for e in tree if e["role"] == role and rx.fullmatch(e["name"])]


def below(tree, top):
    """The elements under `top` in a walk."""
    i = next(k for k, e in enumerate(tree) if e is top)
    out = []
    for e in tree[i + 1:]:
        if e["depth"] <= top["depth"]:
            break
        out.append(e)
    return out
