// Every test process works in a private folder of its own, so the log files the library
// writes into the current folder never meet those of tests running in parallel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ScratchDir.h"

namespace {

class ScratchCwd : public testing::Environment {
public:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        m_dir = std::make_unique<ScratchDir>();
        std::filesystem::current_path(m_dir->path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        m_dir.reset();
    }

private:
    std::filesystem::path m_previous;
    std::unique_ptr<ScratchDir> m_dir;
};

testing::Environment* const g_scratchCwd = testing::AddGlobalTestEnvironment(new ScratchCwd);

}  // namespace
