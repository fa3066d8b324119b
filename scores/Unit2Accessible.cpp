// What the scores window tells assistive tools: the table row by row
// ("1. NOM, 123 points") and the name field by its purpose.

#include "scores/Unit2.h"

#include "platform/desktop/Accessible.h"

#include <QLabel>
#include <QLineEdit>

void TForm2::SetUpAccessibility()
{
    zova::InstallAccessibility();
    // The rank labels speak for their whole row.
    zova::SetAccessibleRole(this, QAccessible::Dialog);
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
    const std::array<QLabel *, zova::ScoreRows> ranks = {Label2, Label3, Label4, Label5, Label6};
    for (int i = 0; i < zova::ScoreRows; ++i) {
        const zova::ScoreEntry &row = m_table.rows[i];
        const QString name = row.name.isEmpty() ? QStringLiteral("sans nom") : row.name;
        const bool plural = row.score.toLongLong() > 1;
        zova::SetAccessibleName(ranks[i], QStringLiteral("%1. %2, %3 point%4")
                                              .arg(i + 1)
                                              .arg(name, row.score, plural ? QStringLiteral("s") : QString()));
    }
}
