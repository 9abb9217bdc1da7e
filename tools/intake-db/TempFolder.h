#pragma once

#include <string>

namespace intake {

// A new folder of its owner's alone (mode 0700), named `prefix` followed by six random
// characters, removed with everything in it when the object goes unless it was kept.
class CTempFolder {
public:
    // Raises CDbError naming the folder when it cannot be made.
    explicit CTempFolder(const std::string& prefix);
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Leaves the folder in place (it was renamed to where it belongs).
    void Keep() { m_path.clear(); }

private:
    std::string m_path;
};

} // namespace intake
