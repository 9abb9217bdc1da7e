#include "records/IntakeRecordset.h"

#include "intake/HostSession.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "platform/db/KeyDerivation.h"
#include "records/SaveQueries.h"

#include <algorithm>
#include <array>
#include <new>
#include <sys/stat.h>
#include <vector>

using intake::ui::ShowMessage;

const wchar_t* const kNotEnoughMemoryText =
    L"This is not enough memory! Close some running application, and try again.";

namespace {

// The connections record sets open by path, kept after the sets close so that the next set on
// the same file (a list fill, the next page) opens none. One cache for the component, as the
// files belong to the host's one open project: it empties itself when the project folder
// changes, and on ReleaseCachedConnections. An entry serves only the same file (device and
// inode, so a file deleted and made again is opened afresh) under the same password, and only
// while no transaction is open on it (a set must not write inside another's unit of work).
class CConnectionCache {
public:
    std::shared_ptr<intake::CDatabase> Acquire(const std::wstring& path) {
        const std::wstring project = SessionProjectDirectory();
        if (project != m_project) {
            m_entries.clear();
            m_project = project;
        }
        // The password's copies here wipe themselves when the open is done.
        const intake::CSecretText password = intake::DatabasePassword();
        intake::CSecret utf8(intake::ToUtf8(password.Text()));
        const auto digest = intake::SecretDigest(utf8.Text());
        struct stat now {};
        const bool exists = ::stat(intake::ToUtf8(path).c_str(), &now) == 0;
        for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
            if (at->path != path) {
                continue;
            }
            if (exists && at->device == now.st_dev && at->inode == now.st_ino &&
                at->digest == digest && at->db->IsOpen()) {
                if (at->db->InTransaction()) {
                    break; // in another's unit of work: a connection of its own, not kept
                }
                return at->db;
            }
            m_entries.erase(at);
            break;
        }
        auto db = std::make_shared<intake::CDatabase>();
        db->Open(intake::CConnectString::Make(path, password));
        struct stat opened {};
        if (::stat(intake::ToUtf8(path).c_str(), &opened) == 0 &&
            std::none_of(m_entries.begin(), m_entries.end(),
                         [&](const Entry& e) { return e.path == path; })) {
            if (m_entries.size() == kEntries) {
                m_entries.erase(m_entries.begin());
            }
            m_entries.push_back({path, opened.st_dev, opened.st_ino, digest, db});
        }
        return db;
    }

    void Clear() { m_entries.clear(); }

private:
    static constexpr size_t kEntries = 8;
    struct Entry {
        std::wstring path;
        dev_t device;
        ino_t inode;
        std::array<uint8_t, 20> digest;
        std::shared_ptr<intake::CDatabase> db;
    };
    std::wstring m_project;
    std::vector<Entry> m_entries;
};

CConnectionCache& Connections() {
    static CConnectionCache cache;
    return cache;
}

} // namespace

void ReleaseCachedConnections() {
    Connections().Clear();
}

void ShowNotOpen(NotOpenText variant) {
    if (variant == NotOpenText::Opened) {
        ShowMessage(L"Database file is not opened yet!");
    } else if (variant == NotOpenText::Opend) {
        ShowMessage(L"Database file is not opend yet!");
    }
}

void ShowDatabaseError(const intake::CDbError& error) {
    ShowMessage(error.Text());
}

void SetIdOrNull(intake::CRecordset& record, int32_t& member, int32_t value) {
    record.SetFieldNull(&member, value == -1);
    if (value != -1) {
        member = value;
    }
}

CIntakeRecordset::~CIntakeRecordset() {
    if (IsOpen()) {
        Close();
    }
    ReleaseOwnConnection();
}

void CIntakeRecordset::CloseSet() {
    if (IsOpen()) {
        Close();
    }
    if (!m_keepConnectionOnClose) {
        ReleaseOwnConnection();
    }
}

void CIntakeRecordset::ReleaseOwnConnection() {
    if (m_ownConnection) {
        if (IsOpen()) {
            Close();
        }
        m_ownConnection.reset();
        m_pDatabase = nullptr;
    }
}

bool CIntakeRecordset::Guard(const std::function<void()>& operation) {
    return ShowingErrors(operation);
}

bool CIntakeRecordset::OpenShared(intake::CDatabase* connection, NotOpenText notOpen,
                                  const std::function<void()>& prepare) {
    if (IsOpen()) {
        return true;
    }
    if (connection == nullptr) {
        return false;
    }
    if (!connection->IsOpen()) {
        ShowNotOpen(notOpen);
        return false;
    }
    m_pDatabase = connection;
    if (prepare) {
        prepare();
    }
    return Guard([this] { Open(); });
}

bool CIntakeRecordset::OpenOwn(const std::wstring& path, NotOpenText notOpen,
                               const std::function<void()>& prepare, bool keepConnectionOnFailure) {
    if (IsOpen()) {
        return true;
    }
    ReleaseOwnConnection();
    std::shared_ptr<intake::CDatabase> connection;
    try {
        if (!Guard([&] { connection = Connections().Acquire(path); })) {
            m_pDatabase = nullptr;
            return false;
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(kNotEnoughMemoryText);
        return false;
    }
    m_ownConnection = std::move(connection);
    m_pDatabase = m_ownConnection.get();
    if (notOpen != NotOpenText::None && !m_ownConnection->IsOpen()) {
        ShowNotOpen(notOpen);
        ReleaseOwnConnection();
        return false;
    }
    if (prepare) {
        prepare();
    }
    if (!Guard([this] { Open(); })) {
        if (!keepConnectionOnFailure) {
            ReleaseOwnConnection();
        }
        return false;
    }
    return true;
}
