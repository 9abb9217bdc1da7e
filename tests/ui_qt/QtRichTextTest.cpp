/*
 * Loads RTF samples into a rich text control and checks the outcome on the Qt widget behind it.
 * The fixture builds a dialog with that single control and keeps two pointers to it: the view,
 * where RTF goes in and plain text comes out, and its QTextEdit, where formats are read and keys
 * are typed.
 */
#include "QtTestSupport.h"
#include "intake/QtUi.h"
#include "intake/ui/RichTextView.h"
#include "platform/ui/Dialog.h"

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace intake::ui;

namespace {

// A file that cannot be opened yields an empty string, so a missing sample shows up as failed
// expectations in the test.
std::string ReadRtfFile(const char* name) {
    std::ifstream in(std::string(INTAKE_TEST_DATA_DIR) + "/rtf/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The format of the first character of `text` in the document.
QTextCharFormat FormatOf(QTextDocument& document, const QString& text) {
    QTextCursor cursor = document.find(text);
    // charFormat() describes the character before the cursor, so for a match starting at 10 the
    // cursor must stand at 11.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

class QtRichTextTest : public ::testing::Test {
protected:
    QtRichTextTest() : form({246, L"Comments", {{1, ControlKind::RichText}}}) {
        TestApplication();
        form.CreateFromTemplate();
        view = form.GetRichText(1);
        // The cast gives null if the control is backed by another widget class.
        widget = qobject_cast<QTextEdit*>(CQtUi::WidgetOf(*view));
    }
    ~QtRichTextTest() override { form.DestroyWindow(); }

    CQtUi ui;
    CDialog form;
    CRichTextView* view = nullptr;
    QTextEdit* widget = nullptr;
};

} // namespace

TEST_F(QtRichTextTest, TheViewShowsTheDocumentWithItsFormats) {
    ASSERT_NE(widget, nullptr);
    view->SetRtf(ReadRtfFile("formatted.rtf"));
    QTextDocument& document = *widget->document();
    EXPECT_EQ(document.blockCount(), 4);
    EXPECT_EQ(FormatOf(document, QStringLiteral("bold part")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(document, QStringLiteral("italic part")).fontItalic());
    EXPECT_TRUE(FormatOf(document, QStringLiteral("underlined")).fontUnderline());
    EXPECT_EQ(FormatOf(document, QStringLiteral("Large heading")).fontPointSize(), 18.0);
    EXPECT_EQ(FormatOf(document, QStringLiteral("Red warning")).foreground().color(),
              QColor(255, 0, 0));
    EXPECT_EQ(widget->toPlainText().toStdWString(), view->GetPlainText());
}

TEST_F(QtRichTextTest, TypingChangesThePlainTextTheViewShows) {
    view->SetRtf(ReadRtfFile("plain.rtf"));
    // With everything selected, the first key replaces the loaded text instead of adding to it.
    widget->selectAll();
    QTest::keyClicks(widget, QStringLiteral("New note"));
    EXPECT_EQ(view->GetPlainText(), L"New note");
}
