#!/usr/bin/python3
"""Walks the program's elements on the accessibility bus and checks what a
screen reader would hear at one moment of a game: start, choosing, scores.

a11y_walk.py MOMENT [press]: retries for a while until every check passes,
then prints the tree; with "press", also chooses the best row through its
accessible action and checks that it is filled."""
import re
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../support'))  # tests/support
from a11y_tree import app, below, find, walk

MOMENT = sys.argv[1]
PRESS = len(sys.argv) > 2 and sys.argv[2] == "press"


ROWS = ["Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Triple", "Carré", "Full",
        "Petite suite", "Grande suite", "Zova", "Chance"]


def check_board(tree, problems):
    frames = find(tree, "frame", r"ZOVA v1\.1")
    if not frames:
        problems.append("no frame 'ZOVA v1.1'")
        return
    board = below(tree, frames[0])
    for role, name in [("push button", "LANCER"), ("push button", "ARRETER"),
                       ("label", r"SCORE : \d+"), ("label", r"TOUR N° : \d+ / 13"),
                       ("label", r"LANCE N° : \d / 3"), ("label", r"TOTAL : \d+"),
                       ("label", r"BONUS : \d+"), ("label", r"Horloge numérique : \d\d:\d\d:\d\d"),
                       ("label", r"Horloge à aiguilles : \d\d:\d\d:\d\d")]:
        if not find(board, role, name):
            problems.append(f"no {role} named /{name}/")
    for n in range(1, 6):
        # Once thrown, the hold box also says its die's value.
        value = " : [1-6]" if MOMENT != "start" else ""
        if len(find(board, "check box", f"Garder le dé n°{n}{value}")) != 1:
            problems.append(f"no single hold box 'Garder le dé n°{n}{value}'")
    groups = find(board, "panel", "Combinaisons") + find(board, "grouping", "Combinaisons")
    if not groups:
        problems.append("no group 'Combinaisons'")
    else:
        # Thirteen rows, no unnamed filler (the lamps are folded into the rows).
        inside = [e for e in below(tree, groups[0]) if e["depth"] == groups[0]["depth"] + 1]
        unnamed = [e["role"] for e in inside if not e["name"]]
        if unnamed:
            problems.append(f"unnamed elements in 'Combinaisons': {unnamed}")
        if len([e for e in inside if e["role"] == "push button"]) != 13:
            problems.append("the contracts group does not hold 13 buttons")
    return board


def check(tree):
    problems = []
    if MOMENT in ("start", "choosing"):
        board = check_board(tree, problems) or []
        for n in range(1, 6):
            die = r"pas encore lancé" if MOMENT == "start" else "[1-6]"
            if not find(board, "image", f"Dé n°{n} : {die}"):
                problems.append(f"no image 'Dé n°{n} : {die}'")
        rows = [e for e in board if e["role"] == "push button" and e["name"] not in ("LANCER", "ARRETER")]
        if MOMENT == "start":
            for caption in ROWS:
                hits = [e for e in rows if e["name"].split(" (")[0] == caption]
                if len(hits) != 1 or hits[0]["description"] != "libre":
                    problems.append(f"row '{caption}' not a single button described 'libre'")
            if any(e["checked"] for e in board if e["role"] == "check box"):
                problems.append("a hold box is checked at start")
        else:
            priced = [e for e in rows if re.fullmatch(r".+ : \d+ points?", e["name"])]
            if len(priced) != 13:
                problems.append(f"{len(priced)} rows say their points while choosing, expected 13")
            if not any("meilleur choix" in e["description"] for e in rows):
                problems.append("no row announced as 'meilleur choix'")
            if not any(e["focused"] for e in rows):
                problems.append("no row has the focus while choosing")
    elif MOMENT == "scores":
        dialogs = find(tree, "dialog", "SCORES")
        if not dialogs:
            problems.append("no dialog 'SCORES'")
        else:
            inside = below(tree, dialogs[0])
            ranks = [e["name"] for e in inside if re.fullmatch(r"[1-5]\. .+, \d+ points?", e["name"])]
            if len(ranks) != 5 or [r[0] for r in ranks] != list("12345"):
                problems.append(f"the table is not read row by row: {ranks}")
            fields = [e for e in inside if e["role"] == "text" and e["name"] == "Votre nom" and e["showing"]]
            if len(fields) != 1:
                problems.append("no shown name field named 'Votre nom'")
            loose = [e["name"] for e in inside if e["role"] == "label" and re.fullmatch(r"\d+", e["name"])]
            if loose:
                problems.append(f"loose score labels: {loose}")
    return problems


def press_best(tree):
    rows = [e for e in tree if e["role"] == "push button" and "meilleur choix" in e["description"]]
    action = rows[0]["acc"].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "press" not in names and "Press" not in names:
        return f"row actions {names}"
    action.doAction(names.index("press") if "press" in names else names.index("Press"))
    caption = rows[0]["name"].split(" : ")[0]
    deadline = time.time() + 20
    while time.time() < deadline:
        a = app()
        tree = walk(a) if a else []
        filled = [e for e in tree if e["role"] == "push button" and e["name"].split(" (")[0] == caption
                  and e["description"] == "rempli" and not e["enabled"]]
        if filled:
            return None
        time.sleep(0.3)
    return f"row '{caption}' not filled through its action"


def main():
    deadline = time.time() + 40
    problems = ["the program is not on the accessibility bus"]
    tree = []
    while time.time() < deadline:
        a = app()
        if a is not None:
            tree = walk(a)
            problems = check(tree)
            if not problems:
                break
        time.sleep(0.5)
    for e in tree:
        print("  " * e["depth"] + f'{e["role"]} "{e["name"]}" [{e["description"]}]'
              + (" checked" if e["checked"] else "") + ("" if e["enabled"] else " disabled"))
    if problems:
        for p in problems:
            print("PROBLEM:", p, file=sys.stderr)
        return 1
    if PRESS:
        problem = press_best(tree)
        if problem:
            print("PROBLEM:", problem, file=sys.stderr)
            return 1
    return 0


sys.exit(main())
