/*
 * Writes parsed paragraphs into a Qt document as text blocks, inserting each run with its own
 * character format.
 */
#include "platform/ui/qt/QtRichText.h"

#include "platform/ui/qt/QtText.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace intake::ui {

void RenderRtfDocument(const CRtfDocument& document, QTextDocument& target) {
    target.clear();
    QTextCursor cursor(&target);
    bool first = true;
    for (const CRtfParagraph& paragraph : document.paragraphs) {
        // A cleared document still has one empty block, so three paragraphs need only two more.
        if (!first) {
            cursor.insertBlock();
        }
        first = false;
        for (const CRtfRun& run : paragraph.runs) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            format.setFontUnderline(run.underline);
            // Dividing by 2.0 keeps the half: 23 gives 11.5 points.
            format.setFontPointSize(run.halfPoints / 2.0);
            // A negative color leaves the foreground unset.
            if (run.color >= 0) {
                format.setForeground(QColor::fromRgb(static_cast<QRgb>(run.color)));
            }
            QString text = ToQString(run.text);
            // A line separator breaks the line within the block, where a newline would start
            // another block.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, format);
        }
    }
}

} // namespace intake::ui
