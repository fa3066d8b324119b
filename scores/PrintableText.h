#pragma once
// A name is one line of printable text: control characters and line or
// paragraph separators would be drawn over the neighbouring rows. The
// validator drops them from whatever reaches the field, typed or pasted;
// every other character, whatever its script, is kept.

#include <QValidator>

namespace zova {

// The text without its control characters (C0, DEL, C1) and line or
// paragraph separators.
QString DropControlCharacters(const QString &text);

class PrintableText : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace zova
