// Two threads calling the two JNI entry points at once, as the front end
// does: a performance job on a worker thread while the other thread keeps
// asking for the state and the log. Run under ThreadSanitizer; the entry
// lock must make every request wait for the job instead of racing it.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/project_fixture.h"

extern "C" {
JNIEXPORT jint JNICALL Java_skarVel_NativeC_1Interface_putNativeString(JNIEnv*, jobject, jstring);
JNIEXPORT jstring JNICALL Java_skarVel_NativeC_1Interface_getNativeString(JNIEnv*, jobject,
                                                                          jstring);
}

namespace {

// A JNI environment with the three string functions the library uses; a
// jstring is a std::string owned by the caller. Holds no state, so both
// threads share it.
const char* JNICALL Chars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy != nullptr) *isCopy = JNI_FALSE;
    return reinterpret_cast<std::string*>(s)->c_str();
}
void JNICALL Release(JNIEnv*, jstring, const char*) {}
jstring JNICALL NewString(JNIEnv*, const char* utf) {
    return reinterpret_cast<jstring>(new std::string(utf));
}

struct FakeEnv {
    JNINativeInterface_ table{};
    JNIEnv env{};
    FakeEnv() {
        table.GetStringUTFChars = Chars;
        table.ReleaseStringUTFChars = Release;
        table.NewStringUTF = NewString;
        env.functions = &table;
    }
    int Put(std::string command) {
        return Java_skarVel_NativeC_1Interface_putNativeString(&env, nullptr,
                                                               reinterpret_cast<jstring>(&command));
    }
    std::string Get(std::string command) {
        std::unique_ptr<std::string> answer(
            reinterpret_cast<std::string*>(Java_skarVel_NativeC_1Interface_getNativeString(
                &env, nullptr, reinterpret_cast<jstring>(&command))));
        return answer ? *answer : std::string();
    }
};

TEST(ConcurrentCalls, StateAndLogRequestsDuringAJobWaitForItAndSeeAConsistentHost) {
    std::string projectPath;
    ASSERT_EQ(skarvel_test::SetUpProject(
                  skarvel_test::ReadFile(skarvel_test::SourcePath("examples/ga_performance.prj")),
                  &projectPath),
              52);
    FakeEnv jni;
    std::atomic<bool> jobDone{false};
    int jobCode = 0;
    std::thread job([&] {
        jobCode = jni.Put("56");
        jobDone = true;
    });

    std::vector<std::string> states, logs;
    do {
        states.push_back(jni.Get("81"));
        logs.push_back(jni.Get("61"));
    } while (!jobDone);
    job.join();

    EXPECT_EQ(jobCode, 56);
    for (const std::string& state : states)
        EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 20);
    // The log only grows; every answer holds the one before it.
    for (std::size_t i = 1; i < logs.size(); ++i)
        EXPECT_EQ(logs[i].compare(0, logs[i - 1].size(), logs[i - 1]), 0) << i;
    EXPECT_NE(jni.Get("61").find("***COMP_PERFORMANCE called"), std::string::npos);
}

}  // namespace
