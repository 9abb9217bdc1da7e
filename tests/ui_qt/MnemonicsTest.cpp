// Every form of the component, as the Qt backend draws it: each field label, check box, radio
// button and button has an Alt mnemonic of its own within its window, and none takes O or C,
// which are OK's and Cancel's.

#include "QtTestSupport.h"
#include "comments/StepComments.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/qt/QtFormView.h"
#include "process/ProcessOptional.h"
#include "process/ProcessRequired.h"
#include "step/CellTypeDialog.h"
#include "step/EditStepRequired.h"
#include "step/NewStepRequired.h"
#include "step/StepOptional.h"
#include "step/StepSheetContract.h"
#include "unitproc/UPDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

using namespace intake::ui;

namespace {

// A form of a template, only to be drawn.
class CDrawnForm : public CDialog {
public:
    explicit CDrawnForm(CDialogTemplate form) : CDialog(std::move(form)) {}
};

// The letter after the '&' of a caption (null for none), and whether the caption has a letter
// at all.
QChar Mnemonic(const QString& caption) {
    const int mark = caption.indexOf(QLatin1Char('&'));
    return mark >= 0 && mark + 1 < caption.size() ? caption.at(mark + 1).toLower() : QChar();
}

bool HasLetters(const QString& caption) {
    for (const QChar c : caption) {
        if (c.isLetterOrNumber()) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(Mnemonics, EveryLabelAndButtonOfEveryFormHasItsOwn) {
    TestApplication();
    CStepSheetFlags flags;
    const intake::CIntakeContext ctx; // the forms are only read, never run
    CStepOptional stepOptional(ctx, flags);
    CCellTypeDialog cellTypes(ctx);
    const std::pair<const char*, CDialogTemplate> forms[] = {
        {"process required", ProcessRequiredTemplate()},
        {"process optional", ProcessOptionalTemplate()},
        {"new step required", NewStepRequiredTemplate()},
        {"edit step required", EditStepRequiredTemplate()},
        {"step optional", stepOptional.Template()},
        {"step comments", StepCommentsTemplate()},
        {"cell types", cellTypes.Template()},
        {"unit procedure", UPDialogTemplate()},
    };
    for (const auto& entry : forms) {
        const auto& name = entry.first; // named, not bound: a lambda below reports it
        CDrawnForm drawn(entry.second);
        const CQtFormView view(drawn);
        QString letters;
        int marked = 0;
        auto check = [&](const QString& caption, bool okOrCancel) {
            if (!HasLetters(caption)) {
                return; // "..." has nothing to mark
            }
            const QChar letter = Mnemonic(caption);
            ASSERT_FALSE(letter.isNull()) << name << ": " << caption.toStdString();
            EXPECT_FALSE(letters.contains(letter)) << name << ": " << caption.toStdString();
            if (!okOrCancel) {
                EXPECT_NE(letter, QLatin1Char('o')) << name << ": " << caption.toStdString();
                EXPECT_NE(letter, QLatin1Char('c')) << name << ": " << caption.toStdString();
            }
            letters += letter;
            ++marked;
        };
        for (const QLabel* label : view.Widget()->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) {
                check(label->text(), false);
            }
        }
        for (const QAbstractButton* button : view.Widget()->findChildren<QAbstractButton*>()) {
            const QString plain = QString(button->text()).remove(QLatin1Char('&'));
            check(button->text(),
                  plain == QStringLiteral("OK") || plain == QStringLiteral("Cancel"));
        }
        EXPECT_GT(marked, 1) << name;
    }
}
