#!/usr/bin/python3
"""What a screen reader finds in the two review windows, through the
accessibility bus: the turns of "Bilan de la partie" read row by row, the
figures of "Statistiques" and its plots described in words.

review_a11y.py bilan|statistiques [GAMES [PAGE]]: retries until the checks
pass (with GAMES, "Statistiques" counts that many games; with PAGE, that
page is the one shown), then prints the window's tree (role, name,
description)."""
import re
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../support'))  # tests/support
from a11y_tree import app, below, find, walk

WHICH = sys.argv[1]
GAMES = sys.argv[2] if len(sys.argv) > 2 else None
PAGE = sys.argv[3] if len(sys.argv) > 3 else None


def check(tree):
    problems = []
    title = "ZOVA - Bilan de la partie" if WHICH == "bilan" else "ZOVA - Statistiques"
    dialogs = find(tree, "dialog", re.escape(title))
    if not dialogs:
        return [f"no dialog '{title}'"], []
    inside = below(tree, dialogs[0])
    tables = [e for e in inside if e["role"] == "table"]
    if not tables:
        problems.append("no table")
    cells = [e for e in inside if e["role"] in ("table cell", "cell")]
    if WHICH == "bilan":
        if not find(inside, "table", "Tours de la partie"):
            problems.append("no table 'Tours de la partie'")
        rows = [e for e in cells if re.match(r"Tour \d+, lancers [1-6](, [1-6]){3} et [1-6] ; puis .*, coût \d+,\d", e["description"])]
        if len({e["description"] for e in rows}) < 13:
            problems.append(f"{len({e['description'] for e in rows})} turns read as whole rows, expected 13")
        labels = [e["name"] for e in inside if e["role"] == "label"]
        if not any(re.match(r"Score final\u00a0: \d+ +Espérance du meilleur jeu\u00a0: 235,1 +Coût total\u00a0: \d+,\d\u00a0points", n)
                   for n in labels):
            problems.append(f"no summary with the score, 235,1 and the cost: {labels}")
        charts = [e for e in inside if e["name"] == "Coût par tour"]
        if not charts or not charts[0]["description"].startswith("tour 1\u00a0: "):
            problems.append("the bars are not described turn by turn")
    else:
        labels = [e["name"] for e in inside if e["role"] == "label"]
        if not any(n.startswith("Parties jouées\u00a0: ") for n in labels):
            problems.append(f"no figures: {labels}")
        if GAMES and not any(n.startswith(f"Parties jouées\u00a0: {GAMES}. ") for n in labels):
            problems.append(f"not {GAMES} games: {labels}")
        # The figures are the dialog's own, read as it opens: no pane between.
        depth = dialogs[0]["depth"]
        if not [e for e in inside if e["role"] == "label" and e["name"].startswith("Parties jouées\u00a0: ")
                and e["depth"] == depth + 1]:
            problems.append("the figures are not directly in the dialog")
        # Qt names the tab list after its current tab.
        if PAGE and not [e for e in inside if (e["role"] == "page tab list" and e["name"] == PAGE)
                         or (e["role"] == "page tab" and e["name"] == PAGE and (e["selected"] or e["checked"]))]:
            problems.append(f"page '{PAGE}' not shown")
        if not [e for e in cells if e["description"].startswith("Un, laissé à zéro ")]:
            problems.append("the contracts are not read row by row")
        tabs = [e["name"] for e in inside if e["role"] == "page tab"]
        if tabs != ["Résumé", "Scores", "Contrats"]:
            problems.append(f"pages {tabs}")
    return problems, inside


def main():
    deadline = time.time() + 60
    problems, inside = ["not looked at yet"], []
    while time.time() < deadline:
        a = app()
        if a is not None:
            problems, inside = check(walk(a))
            if not problems:
                break
        time.sleep(0.5)
    for e in inside:
        if e["role"] in ("table cell", "cell") and e["description"] and e["name"] and not e["name"].isdigit():
            continue  # one line per row is enough: the turn number cell carries it
        print("  " * e["depth"] + f"[{e['role']}] {e['name']!r}" + (f" — {e['description']!r}" if e["description"] else ""))
    for p in problems:
        print("PROBLEM:", p, file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
