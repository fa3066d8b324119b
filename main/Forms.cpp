#include "main/Forms.h"

#include "info/Unit3.h"
#include "info/Unit4.h"
#include "main/services/HistoryLink.h"
#include "main/Unit1.h"
#include "main/Unit7.h"
#include "platform/tray/BossKey.h"
#include "platform/startup/StartTrace.h"
#include "platform/widgets/AfterFirstPaint.h"
#include "review/Unit5.h"
#include "scores/ScoreTable.h"
#include "scores/Unit2.h"

#include <QLabel>
#include <QPointer>

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm4 *Form4 = nullptr;
TForm5 *Form5 = nullptr;
TForm7 *Form7 = nullptr;

namespace zova {

bool CreateForms(ScoresDefaults defaults, const std::function<bool()> &mayRun)
{
    Form1 = new TForm1;
    if (mayRun) {
        const bool alone = mayRun();
        TraceStart("one-copy check (made meanwhile)");
        if (!alone) {
            delete Form1;
            Form1 = nullptr;
            return false;
        }
    }
    // Creation ends with the saved setting, once the board has its texts.
    Form1->LoadConfig();
    TraceStart("store read (settings)");
    // The scores key is made with its defaults on a first start, not only
    // once the scores window first opens. A store that cannot be written
    // is told about when a score is saved.
    if (defaults == ScoresDefaults::Now) {
        CreateScoreTableIfMissing();
        TraceStart("score table");
    } else {
        AfterFirstPaint(Form1, [] {
            CreateScoreTableIfMissing();
            TraceStart("score table (after the first paint)");
        });
    }
    BossKey::instance()->setMainWindow(Form1);
    TraceStart("tray and boss key");
    QObject::connect(BossKey::instance(), &BossKey::quitRequested, Form1, [] { Form1->close(); });
    return true;
}

TForm2 *ScoresForm()
{
    if (!Form2 && Form1) {
        Form2 = new TForm2;
        // The final score is what the board's SCORE display shows.
        Form2->setScoreSource([score = QPointer<QLabel>(Form1->controls().score)] {
            return score ? score->text() : QString();
        });
    }
    return Form2;
}

TForm3 *AboutForm()
{
    if (!Form3 && Form1)
        Form3 = new TForm3;
    return Form3;
}

TForm4 *RulesForm()
{
    if (!Form4 && Form1)
        Form4 = new TForm4;
    return Form4;
}

TForm5 *BilanForm()
{
    if (!Form5 && Form1)
        Form5 = new TForm5;
    return Form5;
}

TForm7 *CodeForm()
{
    if (!Form7 && Form1)
        Form7 = new TForm7;
    return Form7;
}

void DestroyForms()
{
    // A run that ends before the board was ever painted still leaves the
    // scores' defaults in a new store.
    if (Form1)
        RunPendingAfterFirstPaint(Form1);
    CloseHistory();
    delete Form7;
    Form7 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}

} // namespace zova
