// Every test process works in a private folder of its own, which is also its log folder, so the
// log files the library writes never meet those of tests running in parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TempFolder.h"

namespace {

class ScratchCwd : public testing::Environment {
public:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        m_dir = std::make_unique<TempFolder>();
        std::filesystem::current_path(m_dir->Path());
        setenv("KQ_LOG_FOLDER", m_dir->Path().c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        m_dir.reset();
    }

private:
    std::filesystem::path m_previous;
    std::unique_ptr<TempFolder> m_dir;
};

testing::Environment* const g_scratchCwd = testing::AddGlobalTestEnvironment(new ScratchCwd);

}  // namespace
