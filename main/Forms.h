#pragma once
// The program's four windows. The board is made at start-up; the scores,
// About and rules windows are made the first time one of them is needed and
// then kept, hidden between showings, until the end.

#include <functional>

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm7;

extern TForm1 *Form1; // the game board, the main window
extern TForm2 *Form2; // scores; null until first needed
extern TForm3 *Form3; // about; null until first needed
extern TForm4 *Form4; // rules; null until first needed
extern TForm5 *Form5; // review of a game; null until first needed
extern TForm7 *Form7; // a game's code asked for; null until first needed

namespace zova {
// When a store without the scores' table gets its defaults written: at
// once, or, for a start, once the board's first exposure is painted, so a
// first start does not keep the board from the screen while the disk
// writes (the table is read again whenever it is needed).
enum class ScoresDefaults { Now, AfterFirstPaint };
// mayRun, when given, is the one-copy check: it is asked once the board's
// controls are built (it may be worked out meanwhile), before anything is
// read from or written to the store. When it says no, the board is taken
// down unseen and nothing more is made: CreateForms returns false.
bool CreateForms(ScoresDefaults defaults = ScoresDefaults::Now, const std::function<bool()> &mayRun = {});
void DestroyForms();

// The secondary windows, made on first use. Null while the program's windows
// do not exist (before CreateForms, after DestroyForms).
TForm2 *ScoresForm();
TForm3 *AboutForm();
TForm4 *RulesForm();
TForm5 *BilanForm();
TForm7 *CodeForm();
} // namespace zova
