// What libIntake.so offers a host: its dynamic symbols (`nm -DC --defined-only`), each named by
// the class or function it belongs to, hold the public surface and no internal class.

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

// The classes and functions a host calls, with the form-layer types the backends use.
const std::set<std::string, std::less<>> kPublic = {
    // The entry object and the host session.
    "CIntakeExport", "HostApp", "CHostWindow", "CHostWaitCursor", "CSessionHubMngr",
    "SessionProjectDB", "SessionStepDB", "SessionStepDBFile", "SessionEquipDBFile",
    "SessionMaterialsDBFile", "SessionProjectDirectory", "SessionNoteStepChanged",
    "SessionNoteCellTypesChanged", "SendHostMessage", "HelpPortal", "intake::CIntakeContext",
    // Where the steps' databases are.
    "intake::IStepStorage", "intake::StepStorageFor",
    // The database layer.
    "intake::CDatabase", "intake::CConnectString", "intake::CTransaction",
    "intake::CCommitListener", "intake::DatabasePassword", "intake::CDbError",
    "intake::CFieldExchange", "intake::CRecordset", "intake::COleDateTime",
    // Materials and units.
    "CMaterialSet", "CMaterialSetSubClass", "CMixtureSet", "ShowOutOfBoundsMessage", "FindUnit",
    "UserToInternal", "UnknownUnitsText",
    // What the host program uses besides: texts, the settings file, secrets, files, statements.
    "intake::ToUtf8", "intake::FromUtf8", "intake::WideToAnsi", "intake::AnsiToWide",
    "intake::XdgFolder", "intake::SettingsFilePath", "intake::ParseSettings",
    "intake::ReadSettingsFile", "intake::SettingVariable", "intake::ReadSetting",
    "intake::SettingValue", "intake::MakePrivate", "intake::WipeSecret", "intake::CSecretText",
    "intake::KeepOutOfCoreDumps", "intake::CopyFileOver", "intake::FileExists", "intake::JoinPath",
    "intake::RemoveFile", "intake::FindLoadedModule", "intake::CStatement", "CStepRegistry",
    "intake::QuoteIdentifier", "intake::StripBrackets",
    // The comment codec.
    "CompressComment", "DecompressComment", "IsCompressedComment", "LoadCompressor", "Encode6",
    "Decode6",
    // The scripted backend and the form layer the backends build on.
    "intake::ui::CScriptedUi", "intake::ui::IBackend", "intake::ui::IFormView",
    "intake::ui::IModalView", "intake::ui::GetBackend", "intake::ui::SetBackend",
    "intake::ui::ShowBusyCursor", "intake::ui::CUserTurn", "intake::ui::CComponentWork",
    "intake::ui::IMessageHandler", "intake::ui::ShowMessage", "intake::ui::SetMessageHandler",
    "intake::ui::GetMessageHandler", "intake::ui::CMessageHandlerScope", "intake::ui::CControl",
    "intake::ui::CStatic", "intake::ui::CButton", "intake::ui::CComboBox", "intake::ui::CEdit",
    "intake::ui::CRichTextView", "intake::ui::CRtfDocument", "intake::ui::CFormWindow",
    "intake::ui::CModal", "intake::ui::CPropertySheet", "intake::ui::CPropertyPage",
    "intake::ui::CControlRef", "intake::ui::CControlState", "intake::ui::CFormState",
    "intake::ui::CaptureForm", "intake::ui::CRunReport", "intake::ui::CDialogTemplate",
    "intake::ui::CRtfParagraph"};

// substr stops at the end of the text, so a text shorter than `start` compares unequal and needs
// no length check.
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The qualified name a demangled symbol belongs to: "vtable for intake::CRecordset" and
// "intake::CRecordset::Open(int)" both give "intake::CRecordset::..."-style names; empty for
// what the standard library instantiates inside the component.
std::string OwnerOf(std::string_view symbol) {
    // The prefixes are tried in turn on what is left of the symbol. "vtable for intake::CDbError"
    // becomes "intake::CDbError", while a symbol without a prefix passes through unchanged.
    for (std::string_view prefix :
         {"vtable for ", "typeinfo for ", "typeinfo name for ", "non-virtual thunk to ",
          "virtual thunk to ", "VTT for ", "guard variable for "}) {
        if (StartsWith(symbol, prefix)) {
            symbol.remove_prefix(prefix.size());
        }
    }
    // A function template's return type comes first.
    for (std::string_view type : {"void ", "bool ", "int ", "long ", "char "}) {
        if (StartsWith(symbol, type)) {
            symbol.remove_prefix(type.size());
        }
    }
    // Cuts off arguments, template parameters and ABI tags: "SessionEquipDBFile[abi:cxx11]()" ends
    // before the "[". The return type must be gone by now, or the blank after it would end the
    // name too early.
    symbol = symbol.substr(0, symbol.find_first_of("(<[ *&"));
    // Dropped are standard library names, names with a leading underscore such as "_fini", and
    // unqualified names with a small first letter, such as the "long" left from "typeinfo for
    // long". A qualified name like "intake::ToUtf8" stays, because the small-letter rule applies
    // only without "::".
    if (symbol.empty() || StartsWith(symbol, "std::") || StartsWith(symbol, "__gnu_cxx::") ||
        StartsWith(symbol, "_") ||
        (symbol.find("::") == std::string_view::npos && symbol.front() >= 'a' &&
         symbol.front() <= 'z')) {
        return {};
    }
    return std::string(symbol);
}

// Tries the full name, then drops the last part until something matches:
// "intake::ui::CScriptedUi::LastRun" is accepted through "intake::ui::CScriptedUi". Listing a
// class therefore admits its members and nested types, and listing a bare namespace would admit
// everything in it.
bool IsPublic(const std::string& owner) {
    for (std::string_view name = owner;;) {
        if (kPublic.contains(name)) {
            return true;
        }
        const size_t last = name.rfind("::");
        if (last == std::string_view::npos) {
            return false;
        }
        name = name.substr(0, last);
    }
}

// The set is empty when the pipe cannot be opened or nm prints nothing usable, so a caller that
// only loops over it would pass without checking anything; the first test asserts that it is
// filled.
std::set<std::string> ExportedOwners() {
    std::set<std::string> owners;
    const std::string command = "nm -DC --defined-only '" + std::string(INTAKE_LIBRARY) + "'";
    // The unique_ptr closes the pipe with pclose on the way out, and skips that when popen gave
    // null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        return owners;
    }
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), line.size(), pipe.get()) != nullptr) {
        std::string_view text = line.data();
        // "address type name"
        const size_t name = text.find(' ', text.find(' ') + 1);
        // A line without a second blank is skipped. With no blank at all the inner find gives
        // npos, npos + 1 wraps to 0, and the outer search fails as well.
        if (name == std::string_view::npos) {
            continue;
        }
        // Only the first two blanks separate columns; the demangled symbol after them may contain
        // blanks of its own.
        text.remove_prefix(name + 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        // Overloads share one owner, so the set holds them once.
        if (std::string owner = OwnerOf(text); !owner.empty()) {
            owners.insert(owner);
        }
    }
    return owners;
}

TEST(ExportedSymbols, NameOnlyThePublicSurface) {
    const std::set<std::string> owners = ExportedOwners();
    ASSERT_FALSE(owners.empty()) << "nm found nothing in " << INTAKE_LIBRARY;
    // A newly exported name fails here until it, or a class or namespace around it, is listed in
    // kPublic.
    for (const std::string& owner : owners) {
        EXPECT_TRUE(IsPublic(owner)) << owner << " is exported but is not public";
    }
}

TEST(ExportedSymbols, HoldTheEntryPointsAHostCalls) {
    const std::set<std::string> owners = ExportedOwners();
    // Members are named in full, since a class can count as public while the function a host calls
    // is not exported. The match is exact, without arguments.
    for (const char* wanted :
         {"CIntakeExport::NewOrEditStep", "HostApp::Install", "intake::CDatabase::Open",
          "intake::CRecordset::Open", "CMaterialSet::Instance", "FindUnit", "UserToInternal",
          "CompressComment", "DecompressComment", "IsCompressedComment", "Encode6", "Decode6",
          "intake::ui::SetBackend", "intake::ui::CScriptedUi::LastRun"}) {
        EXPECT_TRUE(owners.contains(wanted)) << wanted << " is not exported";
    }
}

TEST(ExportedSymbols, HoldNoInternalClass) {
    const std::set<std::string> owners = ExportedOwners();
    for (const std::string& owner : owners) {
        // Searches inside the whole owner name, so an internal class is also found within a
        // namespace or as an enclosing class, even if kPublic would admit it. Parameter types do
        // not count, because OwnerOf has cut them off.
        for (const char* internal :
             {"CStepDialog", "CCellTypeDialog", "SplitCommandWords", "CProcessDialog", "CUPDialog",
              "CNewStepRequired", "CIntakeRecordset", "CStepSet"}) {
            EXPECT_EQ(owner.find(internal), std::string::npos) << owner;
        }
    }
}

TEST(ExportedSymbols, OwnersAreNamedWithoutArgumentsOrTheStandardLibrary) {
    const struct {
        const char* symbol;
        const char* owner;
    } cases[] = {
        {"intake::CRecordset::Open(int)", "intake::CRecordset::Open"},
        {"vtable for intake::CDbError", "intake::CDbError"},
        {"non-virtual thunk to intake::ui::CScriptedUi::ShowMessage(int)",
         "intake::ui::CScriptedUi::ShowMessage"},
        {"SessionEquipDBFile[abi:cxx11](intake::CIntakeContext const&)", "SessionEquipDBFile"},
        {"std::vector<int>::~vector()", ""},
        {"void std::deque<long>::_M_push_back_aux<long const&>(long const&)", ""},
        {"typeinfo for long", ""},
        {"_fini", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OwnerOf(c.symbol), c.owner) << c.symbol;
    }
}

} // namespace
