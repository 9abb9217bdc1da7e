#include "QtTestSupport.h"
#include "forms/MyComboBox.h"
#include "intake/HostSession.h"
#include "intake/QtUi.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "support/RecordingMessages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// The sheet's own buttons have object names instead of control ids. The result is null when no
// button has the name.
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
            // Maps the right edge into window coordinates, since a widget may sit several parents
            // deep.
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
    // Counts each call, refused ones included, so the tests can tell how often the sheet asked.
    // The focus moves to the name box before the refusal, so the user can type at once when the
    // page comes forward.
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
        // The names are added out of order on purpose: the list sorts them without regard to case
        // as Argon, Nitrogen, water, and each value must move with its name.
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
        // The count is raised before the comparison, so call one refuses and each later call
        // accepts.
        if (++accepts == 1) {
            ShowMessage(L"Not yet.", MessageStyle::Plain);
            return false;
        }
        return true;
    }
};

class CProcessSheet : public CPropertySheet {
public:
    // Both pages are members and therefore constructed before the body adds them; the order of the
    // calls is the order of the tabs.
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
            // Ties the member to the control, so the test can read the type-ahead state that the
            // Qt widget does not know.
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
    // Type-ahead depends on the time between keys, so the test supplies the clock and moves it by
    // hand.
    int64_t now = 1'000'000;
    // The clock refers to the local variable now, so the previous clock must be restored before
    // the test returns.
    const CMyComboBox::Clock previous = CMyComboBox::SetClock([&now] { return now; });

    WhenOpen([&] {
        auto* combo = Widget<QComboBox>(ui.ActiveDialog(), 1024);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Acetone"));
        // No name starts with m. The selection goes to Benzene, the last name that sorts before
        // it, and the prefix becomes that entry's "b" instead of the typed letter.
        QTest::keyClick(combo, Qt::Key_M);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Benzene"));
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"b");
        EXPECT_EQ(dialog.confirmed, 1);

        // The pause ends the old prefix, so T starts a new one. Nothing starts with "tz" either: Z
        // keeps Toluene, and the prefix becomes its first two letters, "to". Both keys confirm,
        // which raises the count from 1 to 3.
        now += 5000;
        QTest::keyClick(combo, Qt::Key_T);
        QTest::keyClick(combo, Qt::Key_Z);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Toluene"));
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
        EXPECT_EQ(dialog.confirmed, 3);
        // A key that leads nowhere from "to" leaves the prefix as it was and sends no
        // confirmation; Backspace sends none either.
        QTest::keyClick(combo, Qt::Key_B);
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
        EXPECT_EQ(dialog.confirmed, 3);
        QTest::keyClick(combo, Qt::Key_Backspace);
        EXPECT_EQ(dialog.confirmed, 3);

        // Delete clears the selection, and the widget and the form's list must agree on that with
        // -1.
        QTest::keyClick(combo, Qt::Key_Delete);
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(dialog.list.GetSelectedValue(), -1);
        QTest::mouseClick(Widget<QPushButton>(ui.ActiveDialog(), IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CMyComboBox::SetClock(previous);
}

TEST_F(QtBackendTest, TheSheetBringsARefusingPageForwardAndStaysOpen) {
    // Collects the texts that the pages show, for the comparison in order at the end.
    CRecordingMessages messages;
    CProcessSheet sheet;
    // An ASSERT inside the callback leaves the callback alone, not the test; this flag proves that
    // the steps got as far as the last click.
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
        // The required page is no longer in front, so this text must not count: the accept check
        // still finds the name empty, and the final name holds "Dryer" once, not twice.
        QTest::keyClicks(Widget<QLineEdit>(window, 1047), QStringLiteral("Dryer"));

        QTest::mouseClick(SheetButton(window, "sheetOk"), Qt::LeftButton);
        // The required page refused: it is in front again, its name box has the focus.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(sheet.required.GetDlgItem(1047)->HasFocus());
        EXPECT_TRUE(window->isVisible());
        // Pages are asked in order and the first one refused, so the second was not asked.
        EXPECT_EQ(sheet.optional.accepts, 0);
        EXPECT_EQ(sheet.required.accepts, 1);

        QTest::keyClicks(Widget<QLineEdit>(window, 1047), QStringLiteral("Dryer"));
        QTest::mouseClick(SheetButton(window, "sheetOk"), Qt::LeftButton);
        // Now the second page refuses once and comes forward.
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(sheet.required.accepts, 2);
        checked = true;
        // The third OK succeeds: the required page has its name, and the optional page is now at
        // its second check.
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
            // The label over the rich text (it has a row of its own) aside.
            if (label->buddy() != nullptr && label->isVisible() &&
                qobject_cast<QTextEdit*>(label->buddy()) == nullptr) {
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
    // The handler is added from outside the page; its DoModal result goes to a local variable that
    // outlives the sheet's run.
    sheet.required.OnClicked(1068, [&] { nested = cells.DoModal(); });
    WhenOpen([&] {
        QDialog* outer = ui.ActiveDialog();
        // The steps for the inner dialog must be in place before the click that opens it, because
        // that click returns only after the inner dialog has closed.
        WhenOpen([&, outer] {
            QDialog* inner = ui.ActiveDialog();
            EXPECT_NE(inner, outer);
            EXPECT_EQ(inner->windowTitle(), QStringLiteral("Cell Types"));
            // The nested window must belong to the sheet's window, so that it stays in front of it
            // and blocks it.
            EXPECT_EQ(inner->parentWidget(), outer);
            QTest::mouseClick(Widget<QPushButton>(inner, IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(Widget<QPushButton>(outer, 1068), Qt::LeftButton);
        // Already set at this point, since the click ran the whole nested dialog.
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
        // The key goes to a line edit, not to the window, so the request has to travel from the
        // focused field to the active page.
        QTest::keyClick(Widget<QLineEdit>(window, 1047), Qt::Key_F1);
        EXPECT_EQ(page.helps, 1);
        // Escape rejects a QDialog, which the sheet must report as IDCANCEL.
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
        // ShowMessage blocks until the box closes, so the check and the click are arranged before
        // the call.
        WhenOpen([&] {
            // A message box is not a form, so it is fetched from Qt as the active modal widget.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->text(), QStringLiteral("Can't open Process table for update!"));
            // A question has just Yes and No; asking it for an Ok button would give null.
            box->button(c.style == MessageStyle::Question ? QMessageBox::No : QMessageBox::Ok)
                ->click();
        });
        EXPECT_EQ(ShowMessage(L"Can't open Process table for update!", c.style), c.answer);
    }
}

TEST_F(QtBackendTest, TheBusyCursorIsTheOverrideCursor) {
    // The override cursor belongs to the whole application, so this also shows that no earlier
    // test left one behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ShowBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowBusyCursor(true); // the host's counter decides; the backend only shows it
    // Qt stacks override cursors. Had the second show pushed another one, this single hide would
    // leave a wait cursor in place.
    ShowBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtBackendTest, TheBusyCursorGivesWayWhileTheUserHasTheTurn) {
    CDialog dialog({1, L"Materials", {{1047, ControlKind::Edit, L"Name :"}}});
    // No override cursor means that the widgets show their usual cursor, counted here as the
    // arrow.
    const auto shape = [] {
        return QApplication::overrideCursor() == nullptr ? Qt::ArrowCursor
                                                         : QApplication::overrideCursor()->shape();
    };
    ShowBusyCursor(true);
    // Each starts with the shape that its check rejects, so a callback that does not run makes the
    // test fail.
    Qt::CursorShape inDialog = Qt::WaitCursor, inBox = Qt::WaitCursor, afterBox = Qt::ArrowCursor;
    WhenOpen([&] {
        inDialog = shape();
        // Prepared inside the dialog's callback because the box opens from there and blocks until
        // it is accepted.
        WhenOpen([&] {
            inBox = shape();
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept();
        });
        ShowMessage(L"Not yet.", MessageStyle::Plain);
        afterBox = shape();
        ui.ActiveDialog()->reject();
    });
    dialog.DoModal();
    EXPECT_EQ(inDialog, Qt::ArrowCursor);
    EXPECT_EQ(inBox, Qt::ArrowCursor);
    EXPECT_EQ(afterBox, Qt::ArrowCursor); // still the dialog's turn
    EXPECT_EQ(shape(), Qt::WaitCursor);   // the component works again

    // With the dialog gone the busy cursor is back, so the same hiding must now work for a box
    // that has no form behind it.
    WhenOpen([&] {
        inBox = shape();
        qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept();
    });
    ShowMessage(L"Saved.", MessageStyle::Plain); // a box outside any form
    EXPECT_EQ(inBox, Qt::ArrowCursor);
    EXPECT_EQ(shape(), Qt::WaitCursor);
    // Clears the application-wide cursor, which the following tests share.
    ShowBusyCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtBackendTest, TypeAheadIsTheSameWithTheListOpen) {
    struct CListDialog : CDialog {
        CListDialog() : CDialog({1, L"Materials", {{1024, ControlKind::DropList, L"Material :"}}}) {
            BindControl(1024, list);
        }
        bool OnInitDialog() override {
            // Tetralin is there to share its first letter with Toluene: after "t" both fit, and
            // the "o" decides.
            for (const wchar_t* name : {L"Toluene", L"Acetone", L"Benzene", L"Tetralin"}) {
                list.AddString(name);
            }
            return CDialog::OnInitDialog();
        }
        CMyComboBox list;
    } dialog;
    // The clock stands still in this test, so both letters belong to one prefix.
    int64_t now = 1'000'000;
    const CMyComboBox::Clock previous = CMyComboBox::SetClock([&now] { return now; });
    WhenOpen([&] {
        auto* combo = Widget<QComboBox>(ui.ActiveDialog(), 1024);
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        // While the list is open the keys go to its view and not to the combo box, so type-ahead
        // has to be handled there as well.
        QAbstractItemView* open = combo->view();
        ASSERT_TRUE(open->isVisible());
        QTest::keyClicks(open, QStringLiteral("to"));
        EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
        EXPECT_EQ(dialog.list.GetWindowText(), L"Toluene");
        EXPECT_EQ(combo->currentText(), QStringLiteral("Toluene"));
        // The highlighted row in the open list must follow the selection; otherwise Return would
        // take another entry.
        EXPECT_EQ(open->currentIndex().row(), combo->findText(QStringLiteral("Toluene")));
        QTest::keyClick(open, Qt::Key_Return); // takes the entry and closes the list
        EXPECT_FALSE(open->isVisible());
        EXPECT_EQ(dialog.list.GetWindowText(), L"Toluene");
        ui.ActiveDialog()->reject();
    });
    dialog.DoModal();
    CMyComboBox::SetClock(previous);
}

TEST_F(QtBackendTest, TheTitleAFormSetsReachesItsWindowAtAnyTime) {
    struct CRenamingDialog : CDialog {
        CRenamingDialog()
            : CDialog({1, L"Add a Unit Procedure", {{7, ControlKind::Button, L"Rename"}}}) {
            OnClicked(7, [this] { SetWindowText(L"Renamed"); });
        }
        bool OnInitDialog() override {
            // This title is set before the window is shown and replaces the one from the template;
            // the button below changes it while the window is open.
            SetWindowText(L"Edit a Unit Procedure");
            return CDialog::OnInitDialog();
        }
    } dialog;
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit a Unit Procedure"));
        QTest::mouseClick(Widget<QPushButton>(window, 7), Qt::LeftButton);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed"));
        window->reject();
    });
    dialog.DoModal();
}

TEST_F(QtBackendTest, TheSheetKeepsItsSizeAcrossTabsAndStaysOnTheScreen) {
    CProcessSheet sheet;
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        auto* tabs = window->findChild<QTabWidget*>();
        const QSize first = window->size();
        // Tab 1 comes first because its page is built at that moment, when the window would be
        // most likely to grow; the later rounds check the way back and a repeated visit.
        for (const int tab : {1, 0, 1}) {
            tabs->setCurrentIndex(tab);
            // Lets pending layout and resize events run, so that a late change of size is seen.
            QApplication::processEvents();
            EXPECT_EQ(window->size(), first) << "tab " << tab;
        }
        ExpectNothingCutOff(window);
        const QRect room = window->screen()->availableGeometry();
        // The frame geometry includes the title bar and borders, and the available area leaves out
        // space taken by the desktop's own bars.
        EXPECT_TRUE(room.contains(window->frameGeometry()));
        window->reject();
    });
    sheet.DoModal();
}

TEST_F(QtBackendTest, EveryFieldLabelHasItsOwnMnemonicLeadingToItsField) {
    CProcessSheet sheet;
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        // Gathers the mnemonics found so far in lower case, so that "P" and "p" count as the same
        // key.
        QString letters;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->buddy() == nullptr) {
                continue;
            }
            // In a QLabel with a buddy, the letter after "&" is the one that Alt reaches.
            const int mark = label->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(mark, 0) << label->text().toStdString();
            const QChar letter = label->text().at(mark + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << label->text().toStdString();
            letters += letter;
        }
        EXPECT_EQ(letters.left(3), QStringLiteral("pvk")); // first letters of their words
        // Shortcuts work in the active window, so the test waits for activation before it sends
        // Alt+K.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
        // K is the third mnemonic, and it must move the focus to the field beside its label, the
        // list 1024.
        EXPECT_EQ(QApplication::focusWidget(), Widget<QComboBox>(window, 1024));
        window->reject();
    });
    sheet.DoModal();
}

TEST_F(QtBackendTest, AListFilledAtOnceIsOneModelReset) {
    struct CListDialog : CDialog {
        CListDialog()
            : CDialog({1, L"Materials", {{1024, ControlKind::DropList, L"Material :"}}}) {}
        bool OnInitDialog() override {
            GetComboBox(1024)->AddEntry(L"Water", 5);
            // Water is selected before the bulk fill, so the test can see whether the selection
            // follows its entry to a new row.
            GetComboBox(1024)->SetCurSel(0);
            return CDialog::OnInitDialog();
        }
    } dialog;
    WhenOpen([&] {
        auto* combo = Widget<QComboBox>(ui.ActiveDialog(), 1024);
        // The spies start once the dialog is open, so the earlier insertion of Water is not
        // counted.
        QSignalSpy resets(combo->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(combo->model(), &QAbstractItemModel::rowsInserted);
        std::vector<CComboBox::Entry> entries;
        for (int i = 0; i < 500; ++i) {
            // Names fall while values rise: 0 gives "Component 999" and 499 gives "Component 500".
            // After sorting, row 0 must therefore be "Component 500" with the value 499.
            entries.push_back({L"Component " + std::to_wstring(999 - i), i});
        }
        dialog.GetComboBox(1024)->AddEntries(entries);
        // One reset and no inserted rows mean that the view is refreshed once for the 500 entries
        // and not once for each.
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(inserts.count(), 0);
        ASSERT_EQ(combo->count(), 501);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Component 500"));
        EXPECT_EQ(combo->itemData(0).toInt(), 499);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Water")); // still the selection

        // Argon sorts before every "Component", so it takes row 0 and shifts the selected Water
        // down; the selection must move along.
        dialog.GetComboBox(1024)->AddEntry(L"Argon", 77); // one entry: one inserted row
        EXPECT_EQ(inserts.count(), 1);
        EXPECT_EQ(combo->findText(QStringLiteral("Argon")), 0);
        EXPECT_EQ(combo->itemData(0).toInt(), 77);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Water"));
        ui.ActiveDialog()->reject();
    });
    dialog.DoModal();
}

TEST_F(QtBackendTest, TheBusyCursorIsBackWhileAClickIsHandled) {
    struct CWorkingDialog : CDialog {
        CWorkingDialog() : CDialog({1, L"Cells", {{7, ControlKind::Button, L"Fill"}}}) {
            OnClicked(7, [this] {
                // The cursor is read inside the handler because the busy cursor is due back only
                // while the program works on the click.
                const QCursor* cursor = QApplication::overrideCursor();
                busyInHandler = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            });
        }
        bool busyInHandler = false;
    } dialog;
    ShowBusyCursor(true);
    bool busyAfterClick = true;
    WhenOpen([&] {
        QTest::mouseClick(Widget<QPushButton>(ui.ActiveDialog(), 7), Qt::LeftButton);
        // The click has been handled when mouseClick returns, so the override cursor must be gone
        // again.
        busyAfterClick = QApplication::overrideCursor() != nullptr;
        ui.ActiveDialog()->reject();
    });
    dialog.DoModal();
    // Cleared before the checks, so the shared cursor is restored whatever they find.
    ShowBusyCursor(false);
    EXPECT_TRUE(dialog.busyInHandler);
    EXPECT_FALSE(busyAfterClick); // the dialog waits for the user again
}

// Escape and the close button ask before they discard what the user typed; No keeps the window.
TEST_F(QtBackendTest, EscapeAndTheCloseButtonAskBeforeDiscardingChanges) {
    struct CNameDialog : CDialog {
        CNameDialog()
            : CDialog({1, L"Add a Unit Procedure", {{1047, ControlKind::Edit, L"Name :"}}}) {}
    };
    CNameDialog untouched;
    WhenOpen([&] { QTest::keyClick(ui.ActiveDialog(), Qt::Key_Escape); });
    EXPECT_EQ(untouched.DoModal(), IDCANCEL); // nothing changed: no question

    CNameDialog dialog;
    QStringList asked;
    auto answer = [&](QMessageBox::StandardButton button) {
        WhenOpen([&asked, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked << box->text();
            box->button(button)->click();
        });
    };
    WhenOpen([&] {
        QDialog* window = ui.ActiveDialog();
        QTest::keyClicks(Widget<QLineEdit>(window, 1047), QStringLiteral("Charge feed"));
        answer(QMessageBox::No);
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        answer(QMessageBox::Yes);
        window->close(); // the window's close button
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("Discard the changes made in \"Add a Unit "
                                                   "Procedure\"?")));
}
