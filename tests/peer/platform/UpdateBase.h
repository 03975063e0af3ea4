#pragma once
// The update base the platform's web server shows under /ddz/: the update list of the product
// folder it serves and a copy of every listed file, published at start by the build's list tool
// into a private folder that goes with the object.

#include <filesystem>
#include <string>

class UpdateBase {
public:
    static constexpr const char* kVersion = "platform/";

    UpdateBase() = default;
    ~UpdateBase();
    UpdateBase(const UpdateBase&) = delete;
    UpdateBase& operator=(const UpdateBase&) = delete;

    // Runs `tool` over `product`; false with the reason when the base could not be made.
    bool Publish(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why);
    // The folder to serve: it holds "ddz/update.xml" and "ddz/<version>/…".
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};
