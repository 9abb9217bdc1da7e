#include "records/ConnectionCache.h"

#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/Secrets.h"
#include "intake/Text.h"
#include "platform/db/KeyDerivation.h"

#include <algorithm>
#include <array>
#include <sys/stat.h>
#include <vector>

std::shared_ptr<intake::CDatabase> CConnectionCache::Acquire(const std::wstring& path,
                                                             bool shareInTransaction,
                                                             const std::wstring& project) {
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
        if (exists && at->device == now.st_dev && at->inode == now.st_ino && at->digest == digest &&
            at->db->IsOpen()) {
            if (!shareInTransaction && at->db->InTransaction()) {
                break; // in another's unit of work: a connection of its own, not kept
            }
            return at->db;
        }
        m_entries.erase(at);
        break;
    }
    auto db = std::make_shared<intake::CDatabase>();
    db->Open(intake::CConnectString::Make(path, password));
    ++m_opens[path];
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

void CConnectionCache::Clear() {
    m_entries.clear();
}

namespace {

// The cache of the callers that have no context (the shared material sets, which serve every
// caller of the process), on the project folder of the installed host.
CConnectionCache& ProcessConnections() {
    static CConnectionCache cache;
    return cache;
}

} // namespace

std::shared_ptr<intake::CDatabase> CachedConnection(const std::wstring& path,
                                                    bool shareInTransaction) {
    return ProcessConnections().Acquire(
        path, shareInTransaction, SessionProjectDirectory(intake::CIntakeContext::FromInstalled()));
}

void ReleaseCachedConnections() {
    ProcessConnections().Clear();
}

std::map<std::wstring, int> CachedConnectionOpens() {
    return ProcessConnections().Opens();
}
