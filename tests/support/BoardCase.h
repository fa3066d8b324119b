#pragma once
// The usual frame of a board test case: the program's windows made and the
// board shown before it, and after it the program brought back from the tray,
// its message boxes closed and its windows destroyed.

#include "main/Forms.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

inline void ShowBoard()
{
    zova::CreateForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

inline void TakeDownBoard()
{
    zova::BossKey::instance()->Restore();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->close();
    zova::DestroyForms();
}
