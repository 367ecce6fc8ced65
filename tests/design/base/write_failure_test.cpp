// Full disks and unwritable files: the stream that records why a file could
// not be written, the engine's status for a report it could not finish, and
// whole jobs whose files cannot be written (a file replaced by /dev/full or
// by a directory, an unwritable working directory, a small file system that
// fills up). Every case must name the file and the system's reason, answer
// the job's failure code without crashing, leave the files written before
// it intact, and let the next job run normally once the cause is gone.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compute/base/checked_output.h"
#include "compute/base/report_keys.h"
#include "compute/driver/proprun.h"
#include "tests/engine_decks.h"
#include "tests/job_fixture.h"

namespace {

using namespace skarvel_test;

std::string Reason(int error) { return std::strerror(error); }

std::string WriteNotice(const std::string& path, int error) {
    return FileWriteFailure{path, error}.Text() + ";File not written\n";
}

std::string IncompleteNotice(const std::string& path) {
    return "Incomplete file, not used as a result: " + path + ";Job stopped\n";
}

// ---- the checked stream -----------------------------------------------------

struct StreamCase {
    const char* name;
    const char* path;   // "@" stands for the test's scratch directory
    std::size_t bytes;  // written before the close
    int error;          // expected errno, 0 for a complete file
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class CheckedStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(CheckedStream, RecordsTheFirstFailureWithItsReason) {
    const StreamCase& c = GetParam();
    std::string path = c.path;
    if (path[0] == '@') path = ScratchDir() + path.substr(1);
    if (path.back() == '/') boost::filesystem::create_directories(path);

    CheckedOutputFile file(path);
    file << std::string(c.bytes, 'x');
    file.clear();  // the record outlives the stream state
    FileWriteFailure failure;
    EXPECT_EQ(file.CloseChecked(&failure), c.error == 0);
    EXPECT_EQ(file.error(), c.error) << Reason(file.error());
    if (c.error == 0) {
        EXPECT_EQ(ReadFile(path).size(), c.bytes);
    } else {
        EXPECT_EQ(failure.Text(), "Could not write the file \"" + path + "\": " + Reason(c.error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckedStream,
    ::testing::Values(StreamCase{"Complete", "@report.out", 100000, 0},
                      StreamCase{"FullAtClose", "/dev/full", 10, ENOSPC},
                      StreamCase{"FullWhileWriting", "/dev/full", 100000, ENOSPC},
                      StreamCase{"PathIsADirectory", "@report.out/", 10, EISDIR},
                      StreamCase{"NoSuchDirectory", "@missing/report.out", 10, ENOENT}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// ---- the engine ---------------------------------------------------------------

class EngineWriteFailure : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ScratchDir();
        WriteFile(dir + "polar.bin", "polar");
        WriteFile(dir + "a.in", engine_test::Deck({engine_test::DesignCase()}));
    }
    int Run(const std::string& deck, const std::string& output, const std::string& errors) {
        WriteFile(dir + "proprun.ini",
                  "1\n" + deck + "\n" + output + "\n" + dir + "polar.bin\n" + errors + "\n\n");
        ResetDatabase();
        return Proprun((dir + "proprun.ini").c_str());
    }
    std::string dir;
};

TEST_F(EngineWriteFailure, UnfinishedReportAnswersItsStatusAndNamesTheFile) {
    EXPECT_EQ(Run(dir + "a.in", "/dev/full", dir + "ERROR.OUT"), PROPRUN_OUTPUT_NOT_WRITTEN);
    ASSERT_EQ(ProprunWriteFailures().size(), 1u);
    EXPECT_EQ(ProprunWriteFailures()[0].path, "/dev/full");
    EXPECT_EQ(ProprunWriteFailures()[0].error, ENOSPC);
    EXPECT_EQ(ReadFile(dir + "ERROR.OUT"), "");

    // The next run with room for its report succeeds and forgets the failure.
    EXPECT_EQ(Run(dir + "a.in", dir + "a.out", dir + "ERROR.OUT"), 0);
    EXPECT_TRUE(ProprunWriteFailures().empty());
    EXPECT_NE(ReadFile(dir + "a.out").find(kEfficiencyKey), std::string::npos);
}

TEST_F(EngineWriteFailure, UnwritableErrorFileIsNamedBesideTheRunsOwnStatus) {
    // A missing deck: the "Bad input file" line cannot reach the error file.
    EXPECT_EQ(Run(dir + "missing.in", dir + "a.out", "/dev/full"), PROPRUN_FILE_NOT_OPENED);
    ASSERT_EQ(ProprunWriteFailures().size(), 1u);
    EXPECT_EQ(ProprunWriteFailures()[0].path, "/dev/full");
    EXPECT_EQ(ProprunWriteFailures()[0].error, ENOSPC);
    // An error file that cannot even be opened.
    EXPECT_EQ(Run(dir + "a.in", dir + "a.out", dir), PROPRUN_FILE_NOT_OPENED);
    ASSERT_EQ(ProprunWriteFailures().size(), 1u);
    EXPECT_EQ(ProprunWriteFailures()[0].error, EISDIR);
}

// ---- whole jobs -----------------------------------------------------------------

// A job through the command protocol: its command, the example project it
// runs on, its answer, and every file it writes in the order it writes them
// ("W/" the working directory, "P" the project path without extension).
struct Job {
    const char* command;
    const char* example;
    int answer;
    std::vector<const char*> files;
};

// The engine writes a result page under its temporary name; the page takes
// its own name by a rename only when the job succeeded.
const Job kDesign{
    "53",
    "ga_design.prj",
    53,
    {"W/first.in", "W/proprun.ini", "W/first.out", "W/second.in", "W/second.out", "W/perform.in",
     "W/perform.out", "W/_Project.pld", "W/_Project.pr1", "P.des.html.part"}};
const Job kPerformance{
    "56", "ga_performance.prj", 56, {"W/perfpnts.in", "W/proprun.ini", "P.per.html.part"}};
const Job kMap{"54", "ga_performance.prj", 54, {"W/Map.in", "W/proprun.ini", "P.map.part"}};

std::string JobPath(const std::string& project, const std::string& name) {
    if (name.compare(0, 2, "W/") == 0) return WorkDir(project) + name.substr(2);
    return BasePath(project) + name.substr(1);
}

// The job's files before `failed` exist and are not empty.
void ExpectEarlierFilesKept(const Job& job, const std::string& project, const std::string& failed) {
    for (const char* name : job.files) {
        const std::string path = JobPath(project, name);
        if (path == failed) break;
        EXPECT_TRUE(Exists(path) && boost::filesystem::file_size(path) > 0) << path;
    }
}

// What stands where a job file goes: the full device (a character device
// like /dev/full, made in place; a link to it would be refused as a link),
// a directory, or a link to a file outside the project folder.
enum class Blocker { DevFull, Directory, Link };

struct BlockedFile {
    const Job* job;
    const char* file;  // one of the job's files
    Blocker blocker;
};

const char* BlockerName(Blocker b) {
    return b == Blocker::DevFull ? "_full" : b == Blocker::Directory ? "_directory" : "_link";
}

void PrintTo(const BlockedFile& c, std::ostream* os) {
    *os << c.job->command << " " << c.file << BlockerName(c.blocker);
}

std::string CaseName(const ::testing::TestParamInfo<BlockedFile>& info) {
    std::string name = std::string(info.param.job->command) + "_" + info.param.file +
                       BlockerName(info.param.blocker);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class JobWithBlockedFile : public ::testing::TestWithParam<BlockedFile> {
protected:
    void TearDown() override { Terminate(); }
};

TEST_P(JobWithBlockedFile, StopsNamingTheFileAndRunsAgainOnceItIsFree) {
    const BlockedFile& c = GetParam();
    std::string project;
    ASSERT_EQ(SetUpExample(c.job->example, &project), 52) << TakeLog();
    const std::string path = JobPath(project, c.file);
    const std::string outside = project.substr(0, project.rfind('/') + 1) + "outside.txt";
    if (c.blocker == Blocker::DevFull) {
        if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            GTEST_SKIP() << "cannot make a full device: " << Reason(errno);
    } else if (c.blocker == Blocker::Link) {
        WriteFile(outside, "not the project's");
        boost::filesystem::create_symlink(outside, path);
    } else {
        boost::filesystem::create_directory(path);
    }
    TakeLog();

    EXPECT_EQ(Send(c.job->command).code, 99);
    const std::string log = TakeLog();
    const int error = c.blocker == Blocker::DevFull ? ENOSPC
                      : c.blocker == Blocker::Link  ? ELOOP
                                                    : EISDIR;
    EXPECT_NE(log.find(WriteNotice(path, error)), std::string::npos) << log;
    if (c.blocker == Blocker::Link) {
        EXPECT_EQ(ReadFile(outside), "not the project's");
    }
    EXPECT_NE(log.find(IncompleteNotice(path)), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to generate geometry"), std::string::npos) << log;
    ExpectEarlierFilesKept(*c.job, project, path);

    boost::filesystem::remove(path);
    EXPECT_EQ(Send(c.job->command).code, c.job->answer) << TakeLog();
}

std::vector<BlockedFile> EveryFileOfEveryJob() {
    std::vector<BlockedFile> cases;
    for (const Job* job : {&kDesign, &kPerformance, &kMap})
        for (const char* file : job->files)
            for (Blocker b : {Blocker::DevFull, Blocker::Link}) cases.push_back({job, file, b});
    // A path that became a directory: a deck, a plot file, an engine report.
    for (const char* file : {"W/first.in", "W/_Project.pld", "W/perform.out"})
        cases.push_back({&kDesign, file, Blocker::Directory});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, JobWithBlockedFile, ::testing::ValuesIn(EveryFileOfEveryJob()),
                         CaseName);

// A result page or a working directory that is a link is refused: nothing
// is written through it or over it, and the notice names it.
TEST(LinkInTheProjectFolder, PageOrWorkingDirectoryIsRefused) {
    std::string project;
    ASSERT_EQ(SetUpExample(kPerformance.example, &project), 52) << TakeLog();
    const std::string dir = project.substr(0, project.rfind('/') + 1);
    const std::string page = BasePath(project) + ".per.html";
    WriteFile(dir + "outside.html", "not the project's");
    boost::filesystem::create_symlink(dir + "outside.html", page);
    TakeLog();
    EXPECT_EQ(Send("56").code, 99);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("The result page " + page + " is a symbolic link"), std::string::npos)
        << log;
    EXPECT_TRUE(boost::filesystem::is_symlink(page));
    EXPECT_EQ(ReadFile(dir + "outside.html"), "not the project's");
    EXPECT_FALSE(Exists(page + ".part"));
    Terminate();

    // The working directory: a link to a directory elsewhere.
    const std::string other = dir + "elsewhere";
    boost::filesystem::create_directory(other);
    const std::string linked = dir + "linked.prj";
    WriteFile(linked, ReadFile(project));
    boost::filesystem::create_directory_symlink(other, dir + "linked_tmp");
    Send("68" + SourcePath(""));
    Send("51" + linked);
    EXPECT_EQ(Send("52" + ReadFile(linked)).code, 7);
    EXPECT_NE(TakeLog().find("Working directory '" + dir + "linked_tmp' is a symbolic link"),
              std::string::npos);
    EXPECT_TRUE(boost::filesystem::is_empty(other));
    Terminate();

    // ... and one that became a link after the set-up.
    ASSERT_EQ(SetUpExample(kPerformance.example, &project), 52) << TakeLog();
    boost::filesystem::create_directories(other);
    boost::filesystem::remove_all(WorkDir(project));
    boost::filesystem::create_directory_symlink(other, BasePath(project) + "_tmp");
    TakeLog();
    EXPECT_EQ(Send("56").code, 99);
    EXPECT_NE(TakeLog().find("is a symbolic link"), std::string::npos);
    EXPECT_TRUE(boost::filesystem::is_empty(other));
    Terminate();
}

// ---- mounted file systems (root only) -------------------------------------------

// Moves the test process into a mount namespace of its own, so that what it
// mounts disappears with it. Answers why not, or "".
std::string PrivateMounts() {
    static const std::string why = [] {
        if (geteuid() != 0) return std::string("not running as root");
        if (unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS): " + Reason(errno);
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "making mounts private: " + Reason(errno);
        return std::string();
    }();
    return why;
}

// Mounts a tmpfs with `flags` and `options` on `dir`; answers why not, or "".
std::string MountTmpfs(const std::string& dir, unsigned long flags, const std::string& options) {
    std::string why = PrivateMounts();
    if (!why.empty()) return why;
    boost::filesystem::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", flags, options.c_str()) != 0)
        return "mount -t tmpfs: " + Reason(errno);
    return "";
}

class FileSystemFailure : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& dir : mounted) umount(dir.c_str());
        Terminate();
    }
    std::vector<std::string> mounted;
};

TEST_F(FileSystemFailure, UnwritableWorkingDirectoryIsNamedAndTheJobRunsOnceWritable) {
    std::string project;
    ASSERT_EQ(SetUpExample("ga_design.prj", &project), 52) << TakeLog();
    const std::string work = WorkDir(project);
    int expected = EACCES;
    if (geteuid() == 0) {
        // Root writes anywhere: a read-only file system stands in.
        const std::string why = MountTmpfs(work, MS_RDONLY, "size=64k");
        if (!why.empty()) GTEST_SKIP() << "cannot mount a read-only tmpfs: " << why;
        mounted.push_back(work);
        expected = EROFS;
    } else {
        chmod(work.c_str(), 0555);
    }
    TakeLog();
    EXPECT_EQ(Send("53").code, 99);
    const std::string log = TakeLog();
    EXPECT_NE(log.find(WriteNotice(work + "first.in", expected)), std::string::npos) << log;
    EXPECT_NE(log.find(IncompleteNotice(work + "first.in")), std::string::npos) << log;

    if (mounted.empty())
        chmod(work.c_str(), 0755);
    else
        ASSERT_EQ(umount(work.c_str()), 0) << Reason(errno);
    mounted.clear();
    EXPECT_EQ(Send("53").code, 53) << TakeLog();
}

// The example design on a small file system that holds a filler file
// leaving `free` bytes: from a few kilobytes, where the first deck cannot be
// written, up to room for everything. Each run either succeeds or answers
// 99 naming the file that filled the disk; with the filler removed the next
// run succeeds.
TEST_F(FileSystemFailure, DesignOnAFillingDiskNamesTheFullFile) {
    // The example set up in the scratch directory, then again with its
    // project file on the small file system; the polar database stays out.
    std::string text, project;
    ASSERT_EQ(SetUpExample("ga_design.prj", &project, [&](std::string& t) { text = t; }), 52);
    const std::string dir = project.substr(0, project.rfind('/') + 1) + "disk/";
    const std::string why = MountTmpfs(dir, 0, "size=1m");
    if (!why.empty()) GTEST_SKIP() << "cannot mount a tmpfs: " << why;
    mounted.push_back(dir);
    project = dir + "propeller.prj";
    WriteFile(project, text);
    Send("51" + project);
    ASSERT_EQ(Send("52" + text).code, 52) << TakeLog();
    const std::string work = WorkDir(project);

    std::set<std::string> filled;
    bool succeeded = false;
    for (long room = 4096; room <= 96 * 1024; room += 4096) {
        SCOPED_TRACE("free bytes " + std::to_string(room));
        // Every run starts from an empty working directory.
        boost::filesystem::remove(dir + "filler");
        boost::filesystem::remove(BasePath(project) + ".des.html");
        for (boost::filesystem::directory_iterator f(work), end; f != end; ++f)
            boost::filesystem::remove(f->path());
        struct statvfs fs {};
        ASSERT_EQ(statvfs(dir.c_str(), &fs), 0);
        const long available = static_cast<long>(fs.f_bavail * fs.f_frsize);
        if (available > room) WriteFile(dir + "filler", std::string(available - room, 'f'));
        TakeLog();
        const int code = Send("53").code;
        const std::string log = TakeLog();
        if (code == 53) {
            EXPECT_EQ(log.find("File not written"), std::string::npos) << log;
            succeeded = true;
            continue;
        }
        EXPECT_EQ(code, 99) << log;
        const std::string reason = "\": " + Reason(ENOSPC) + ";File not written\n";
        const auto at = log.find(reason);
        ASSERT_NE(at, std::string::npos) << log;
        const auto start = log.rfind("Could not write the file \"", at);
        ASSERT_NE(start, std::string::npos) << log;
        const std::string path = log.substr(start + 26, at - start - 26);
        EXPECT_NE(log.find("Incomplete file, not used as a result: "), std::string::npos) << log;
        filled.insert(path.substr(path.rfind('/') + 1));
    }
    // The sweep reaches several kinds of file, and at last room for all.
    EXPECT_GE(filled.size(), 3u);
    EXPECT_TRUE(succeeded);

    boost::filesystem::remove(dir + "filler");
    EXPECT_EQ(Send("53").code, 53) << TakeLog();
}

}  // namespace
