#include "intake/ui/Backend.h"

namespace intake::ui {
namespace {

// The one backend of the process, like the one window system a desktop program talks to.
IBackend* g_backend = nullptr;

} // namespace

IBackend* GetBackend() {
    return g_backend;
}

IBackend* SetBackend(IBackend* backend) {
    IBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

void ShowBusyCursor(bool busy) {
    if (g_backend != nullptr) {
        g_backend->ShowBusyCursor(busy);
    }
}

CUserTurn::CUserTurn() : CUserTurn(g_backend) {}

CUserTurn::CUserTurn(IBackend* backend) : m_backend(backend) {
    if (m_backend != nullptr) {
        m_backend->OnUserTurn(true);
    }
}

CUserTurn::~CUserTurn() {
    if (m_backend != nullptr) {
        m_backend->OnUserTurn(false);
    }
}

CComponentWork::CComponentWork() : CComponentWork(g_backend) {}

CComponentWork::CComponentWork(IBackend* backend) : m_backend(backend) {
    if (m_backend != nullptr) {
        m_backend->OnUserTurn(false);
    }
}

CComponentWork::~CComponentWork() {
    if (m_backend != nullptr) {
        m_backend->OnUserTurn(true);
    }
}

} // namespace intake::ui
