// What the scores window tells assistive tools: the table as a list, one
// item per row ("1. NOM, 123 points"), and the name field by its purpose.

#include "scores/Unit2.h"

#include "platform/a11y/Accessible.h"
#include "scores/ScoreRows.h"

#include <QLabel>
#include <QLineEdit>

void TForm2::SetUpAccessibility()
{
    zova::InstallAccessibility();
    zova::SetAccessibleRole(this, QAccessible::Dialog);
    // The list's items speak for the rows: a screen reader reads one at a
    // time with the arrow keys instead of all five labels run together.
    m_rowsList = new TScoreRows(this, 20, 24, width());
    setTabOrder(Edit5, m_rowsList);
    for (QLabel *rank : {Label2, Label3, Label4, Label5, Label6})
        zova::FoldAccessible(rank);
    for (int i = 0; i < zova::ScoreRows; ++i) {
        zova::FoldAccessible(m_nameLabels[i]);
        zova::FoldAccessible(m_scoreLabels[i]);
        m_nameFields[i]->setAccessibleName(QStringLiteral("Votre nom"));
        m_nameFields[i]->setAccessibleDescription(QStringLiteral("rang %1").arg(i + 1));
    }
    zova::FoldAccessible(Label7);
}

void TForm2::DescribeForAssistiveTools()
{
    for (int i = 0; i < zova::ScoreRows; ++i) {
        const zova::ScoreEntry &row = m_table.rows[i];
        const QString name = row.name.isEmpty() ? QStringLiteral("sans nom") : row.name;
        const bool plural = row.score.toLongLong() > 1;
        m_rowsList->setRowText(i, QStringLiteral("%1. %2, %3 point%4")
                                      .arg(i + 1)
                                      .arg(name, row.score, plural ? QStringLiteral("s") : QString()));
    }
}
