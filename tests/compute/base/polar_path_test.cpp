// Where the project's polar database lies: one rule for the set-up's check
// and the engine's open, whatever the process's working directory.
#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem.hpp>

#include "compute/base/polar_path.h"
#include "tests/job_fixture.h"

namespace {

using skarvel_test::ReadFile;
using skarvel_test::ScratchDir;
using skarvel_test::Send;
using skarvel_test::SourcePath;
using skarvel_test::TakeLog;
using skarvel_test::WriteFile;

TEST(PolarPath, RelativePathsAreTakenFromTheRoot) {
    const struct {
        const char *path, *root, *resolved;
    } cases[] = {
        {"data/p.bin", "/opt/skarvel", "/opt/skarvel/data/p.bin"},
        {"data/p.bin", "/opt/skarvel/", "/opt/skarvel/data/p.bin"},
        {"p.bin", "C:\\skarvel\\", "C:\\skarvel\\p.bin"},
        {"/srv/p.bin", "/opt/skarvel", "/srv/p.bin"},        // absolute: as given
        {"C:\\db\\p.bin", "/opt/skarvel", "C:\\db\\p.bin"},  // a drive: absolute
        {"d:/db/p.bin", "/opt/skarvel", "d:/db/p.bin"},
        {"data/p.bin", "", "data/p.bin"},  // no root known: the working directory's
        {"", "/opt/skarvel", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvedPolarPath(c.path, c.root), c.resolved) << c.path << " in " << c.root;
}

// Restores the process's working directory when it ends.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir) : saved_(boost::filesystem::current_path()) {
        boost::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { boost::filesystem::current_path(saved_); }

private:
    boost::filesystem::path saved_;
};

// A front end's JVM runs where it was started, not in the installation
// root: the job opens the database the set-up found there.
TEST(PolarPath, JobFindsTheDatabaseTheSetUpFoundFromAnotherWorkingDirectory) {
    const std::string root = ScratchDir();
    boost::filesystem::create_directories(root + "data");
    boost::filesystem::create_directories(root + "elsewhere");
    polar_test::PolarModel model;
    model.mach = {0.0f, 0.95f, 5.0f};
    polar_test::WritePolar(root + "data/naca4_polars.bin", model);
    const std::string project = root + "propeller.prj";
    const std::string text = ReadFile(SourcePath("examples/ga_performance.prj"));
    ASSERT_NE(text.find("<data/naca4_polars.bin>"), std::string::npos);
    WriteFile(project, text);

    const WorkingDirectory cwd(root + "elsewhere");
    Send("50");
    Send("63");
    ASSERT_EQ(Send("68" + root).code, 68);
    ASSERT_EQ(Send("51" + project).code, 51);
    ASSERT_EQ(Send("52" + text).code, 52) << TakeLog();
    EXPECT_EQ(Send("56").code, 56) << TakeLog();
    EXPECT_TRUE(skarvel_test::Exists(root + "propeller.per.html"));
    Send("50");
}

}  // namespace
