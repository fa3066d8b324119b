#pragma once
// The program's four windows, created once at start-up in this order and
// destroyed at the end.

class TForm1;
class TForm2;
class TForm3;
class TForm4;

extern TForm1 *Form1; // the game board, the main window
extern TForm2 *Form2; // scores
extern TForm3 *Form3; // about
extern TForm4 *Form4; // rules

namespace zova {
void CreateForms();
void DestroyForms();
} // namespace zova
