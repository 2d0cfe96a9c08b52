#pragma once

// A lock of the operating system on a file (flock on Linux, LockFileEx on
// Windows): held by the open file, released by the kernel when its process
// ends, however it ends. Its file says nothing (no process number to trust):
// a file left behind locks nothing.
#include <string>

namespace velmora {

class VerrouExclusif {
public:
    enum class Issue {
        Pris,       // this object holds it
        Ailleurs,   // another holder has it (another process, or another object here)
        Impossible  // the file cannot be made or locked there (a read-only folder): see Raison()
    };

    VerrouExclusif() = default;
    ~VerrouExclusif();
    VerrouExclusif(const VerrouExclusif&) = delete;
    VerrouExclusif& operator=(const VerrouExclusif&) = delete;

    // Tries once to take the lock of the file `chemin` (made when missing), without waiting.
    Issue Prendre(const std::string& chemin);
    // Lets it go and removes its file (a holder that dies leaves the file, which locks nothing).
    void Relacher();
    bool Tenu() const;
    // Why Prendre gave Impossible, in French.
    const std::string& Raison() const { return raison_; }

private:
    std::string chemin_;
    std::string raison_;
#ifdef _WIN32
    void* poignee_ = nullptr;
#else
    int descripteur_ = -1;
#endif
};

}  // namespace velmora
