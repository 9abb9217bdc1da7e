#include "QtTestSupport.h"
#include "forms/MyComboBox.h"
#include "intake/HostSession.h"
#include "intake/QtUi.h"
#include "intake/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "intake/ui/Edit.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "support/RecordingMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

QPushButton* SheetButton(QDialog* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Every visible label and button has at least the room it asks for, inside the window.
void ExpectNothingCutOff(QDialog* window) {
    window->layout()->activate();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() &&
            (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))) {
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width())
                << widget->objectName().toStdString() << " " << widget->metaObject()->className();
            EXPECT_LE(widget->mapTo(window, QPoint(widget->width(), 0)).x(), window->width());
        }
    }
}

class QtBackendTest : public ::testing::Test {
protected:
    QtBackendTest() { TestApplication(); }
    CQtUi ui;
};

// A page that refuses its accept check while its name is empty.
class CNamePage : public CPropertyPage {
public:
    explicit CNamePage(CDialogTemplate form) : CPropertyPage(std::move(form)) {}
    std::wstring name;
    int accepts = 0;
    bool OnAccept() override {
        ++accepts;
        if (name.empty()) {
            ShowMessage(L"Please enter Process Name!", MessageStyle::Error);
            GotoDlgCtrl(GetDlgItem(1047));
            return false;
        }
        return true;
    }

protected:
    bool OnInitDialog() override {
        GetComboBox(1024)->AddEntry(L"water", 3);
        GetComboBox(1024)->AddEntry(L"Nitrogen", 1);
        GetComboBox(1024)->AddEntry(L"Argon", 2);
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, 1047, name); }
};

// Refuses its first accept check.
class COptionalPage : public CPropertyPage {
public:
    COptionalPage() : CPropertyPage(OptionalTemplate()) {}
    int accepts = 0;
    bool OnAccept() override {
        if (++accepts == 1) {
            ShowMessage(L"Not yet.", MessageStyle::Plain);
            return false;
        }
        return true;
    }
};

class CProcessSheet : public CPropertySheet {
public:
    CProcessSheet() : CPropertySheet(L"Add a new Process/Version"), required(RequiredTemplate()) {
        AddPage(required);
        AddPage(optional);
    }
    CNamePage required;
    COptionalPage optional;
};

} // namespace

TEST_F(QtBackendTest, TypeAheadWalksTheListThroughRealKeyEvents) {
    struct CListDialog : CDialog {
        CListDialog() : CDialog({1, L"Materials", {{1024, ControlKind::DropList, L"Material :"}}}) {
            BindControl(1024, list);
            OnNotify(1024, Notification::SelEndOk, [this] { ++confirmed; });
        }
        bool OnInitDialog() override {
            for (const wchar_t* name : {L"Toluene", L"Acetone", L"Benzene"}) {
                list.AddString(name);
            }
            return CDialog::OnInitDialog();
        }
        CMyComboBox list;
        int confirmed = 0;
    } dialog;
    int64_t now = 1'000'000;
    const CMyComboBox::Clock previous = CMyComboBox::SetClock([&now] { return now; });

    WhenOpen([&] {
        auto* combo = Widget<QComboBox>(ui.ActiveDialog(), 1024);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Acetone"));
        QTest::keyClick(combo, Qt::Key_M);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Benzene"));
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"b");
        EXPECT_EQ(dialog.confirmed, 1);

        now += 5000;
        QTest::keyClick(combo, Qt::Key_T);
        QTest::keyClick(combo, Qt::Key_Z);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Toluene"));
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
        EXPECT_EQ(dialog.confirmed, 3);
        QTest::keyClick(combo, Qt::Key_B);
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
        EXPECT_EQ(dialog.confirmed, 3);
        QTest::keyClick(combo, Qt::Key_Backspace);
        EXPECT_EQ(dialog.confirmed, 3);

        QTest::keyClick(combo, Qt::Key_Delete);
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(dialog.list.GetSelectedValue(), -1);
        QTest::mouseClick(Widget<QPushButton>(ui.ActiveDialog(), IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CMyComboBox::SetClock(previous);
}

TEST_F(QtBackendTest, TheSheetBringsARefusingPageForwardAndStaysOpen) {
    CRecordingMessages messages;
    CProcessSheet sheet;
    bool checked = false;
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        auto* tabs = window->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Optional"));
        EXPECT_FALSE(sheet.optional.IsWindow()); // built when first shown
        tabs->setCurrentIndex(1);
        EXPECT_TRUE(sheet.optional.IsWindow());
        QTest::keyClicks(Widget<QLineEdit>(window, 1047), QStringLiteral("Dryer"));

        QTest::mouseClick(SheetButton(window, "sheetOk"), Qt::LeftButton);
        // The required page refused: it is in front again, its name box has the focus.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(sheet.required.GetDlgItem(1047)->HasFocus());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(sheet.optional.accepts, 0);
        EXPECT_EQ(sheet.required.accepts, 1);

        QTest::keyClicks(Widget<QLineEdit>(window, 1047), QStringLiteral("Dryer"));
        QTest::mouseClick(SheetButton(window, "sheetOk"), Qt::LeftButton);
        // Now the second page refuses once and comes forward.
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(sheet.required.accepts, 2);
        checked = true;
        QTest::mouseClick(SheetButton(window, "sheetOk"), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(sheet.required.name, L"Dryer");
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::wstring>{L"Please enter Process Name!", L"Not yet."}));
}

TEST_F(QtBackendTest, WidgetsMirrorTheTemplateAndLineUp) {
    CProcessSheet sheet;
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        auto* list = Widget<QComboBox>(window, 1024);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), QStringLiteral("Argon"));
        EXPECT_EQ(list->itemText(2), QStringLiteral("water"));
        EXPECT_EQ(list->itemData(1).toInt(), 1);

        // Labels share one column and fields another.
        auto* name = Widget<QLineEdit>(window, 1047);
        auto* version = Widget<QLineEdit>(window, 1001);
        EXPECT_EQ(name->x(), version->x());
        EXPECT_EQ(name->x(), list->x());
        const auto labels = window->findChildren<QLabel*>();
        int labelsOfFields = 0;
        for (QLabel* label : labels) {
            if (label->buddy() != nullptr && label->isVisible()) {
                EXPECT_LT(label->x() + label->width(), name->x() + 1)
                    << label->text().toStdString();
                ++labelsOfFields;
            }
        }
        EXPECT_EQ(labelsOfFields, 5);

        ExpectNothingCutOff(window);

        auto* tabs = window->findChild<QTabWidget*>();
        tabs->setCurrentIndex(1);
        ExpectNothingCutOff(window);
        EXPECT_FALSE(Widget<QLineEdit>(window, 1101)->isVisible()); // the hidden group
        EXPECT_TRUE(Widget<QAbstractButton>(window, 1110)->isVisible());
        QTest::mouseClick(SheetButton(window, "sheetCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(QtBackendTest, ANestedDialogOpensFromAPageButton) {
    struct CCells : CDialog {
        CCells() : CDialog({129, L"Cell Types", {{11, ControlKind::Edit, L"Cell1"}}}) {}
    } cells;
    CProcessSheet sheet;
    int nested = 0;
    sheet.required.OnClicked(1068, [&] { nested = cells.DoModal(); });
    WhenOpen([&] {
        QDialog* outer = ui.ActiveDialog();
        WhenOpen([&, outer] {
            QDialog* inner = ui.ActiveDialog();
            EXPECT_NE(inner, outer);
            EXPECT_EQ(inner->windowTitle(), QStringLiteral("Cell Types"));
            EXPECT_EQ(inner->parentWidget(), outer);
            QTest::mouseClick(Widget<QPushButton>(inner, IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(Widget<QPushButton>(outer, 1068), Qt::LeftButton);
        EXPECT_EQ(nested, IDOK);
        QTest::mouseClick(SheetButton(outer, "sheetCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(QtBackendTest, EscapeIsCancelAndF1AsksTheActivePageForHelp) {
    struct CHelpPage : CPropertyPage {
        CHelpPage() : CPropertyPage(RequiredTemplate()) {}
        void OnHelp() override { ++helps; }
        int helps = 0;
    } page;
    CPropertySheet sheet(L"Edit a Process/Version");
    sheet.AddPage(page);
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        QTest::keyClick(Widget<QLineEdit>(window, 1047), Qt::Key_F1);
        EXPECT_EQ(page.helps, 1);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(QtBackendTest, MessageBoxesCarryTheMatchingIconAndButtons) {
    struct Case {
        MessageStyle style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageStyle::Plain, QMessageBox::Information, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageStyle::Error, QMessageBox::Critical, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageStyle::Question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         MessageAnswer::No},
    };
    for (const Case& c : cases) {
        WhenOpen([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->text(), QStringLiteral("Can't open Process table for update!"));
            box->button(c.style == MessageStyle::Question ? QMessageBox::No : QMessageBox::Ok)
                ->click();
        });
        EXPECT_EQ(ShowMessage(L"Can't open Process table for update!", c.style), c.answer);
    }
}

TEST_F(QtBackendTest, TheBusyCursorIsTheOverrideCursor) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ShowBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowBusyCursor(true); // the host's counter decides; the backend only shows it
    ShowBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
