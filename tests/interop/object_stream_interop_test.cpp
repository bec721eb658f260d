// Interop of the object stream with the format's reference writer, Mono's BinaryFormatter: its streams
// read to the same values, and ours deserialise in Mono to the same values.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "codec/ObjectStream.h"
#include "codec/object_stream_bytes.h"
#include "interop/nrbf_render.h"
#include "support/BrowserSkips.h"

namespace dogbed {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::Render;

const fs::path kInterop = fs::path(DOGBED_SOURCE_DIR) / "tests" / "interop";

struct Kind {
    const char* name;  // the helper's word for the graph
    Result<AnyGraph> (*read)(std::span<const uint8_t>);
};

template <class T, Result<T> (*ReadT)(std::span<const uint8_t>)>
Result<AnyGraph> ReadAs(std::span<const uint8_t> bytes) {
    auto r = ReadT(bytes);
    if (!r) return r.error();
    return AnyGraph(std::move(*r));
}

const Kind kInts{"ints", &ReadAs<std::vector<int32_t>, &ObjectStream::ReadInt32Array>};
const Kind kGrids{"grids", &ReadAs<GridList, &ObjectStream::ReadGridList>};
const Kind kBlocks{"blocks", &ReadAs<BlockList, &ObjectStream::ReadBlockList>};

const struct {
    const char* name;
    const Kind& kind;
} kCases[] = {
    {"ints-defaults", kInts}, {"ints-mixed", kInts},   {"ints-empty", kInts},
    {"grids", kGrids},        {"grids-exact", kGrids}, {"grids-empty", kGrids},
    {"blocks", kBlocks},      {"blocks-300", kBlocks}, {"blocks-empty", kBlocks},
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> Encode(const AnyGraph& graph) {
    if (auto* ints = std::get_if<std::vector<int32_t>>(&graph)) return ObjectStream::WriteInt32Array(*ints);
    if (auto* grids = std::get_if<GridList>(&graph)) return ObjectStream::WriteGridList(*grids);
    return ObjectStream::WriteBlockList(std::get<BlockList>(graph));
}

// Reference writer streams kept in the repository, with the values Mono printed when it wrote them;
// these run everywhere, Mono or not.
TEST(ObjectStreamGolden, ReferenceWriterStreamsReadToTheirValues) {
    int checked = 0;
    for (const auto& c : kCases) {
        const fs::path bin = kInterop / "golden" / (std::string(c.name) + ".bin");
        if (!fs::exists(bin)) continue;
        const auto read = c.kind.read(ReadFileBytes(bin.string()));
        ASSERT_TRUE(read) << c.name << ": " << read.error().message;
        EXPECT_EQ(Render(*read), ReadText(bin.parent_path() / (std::string(c.name) + ".txt"))) << c.name;
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

// Every proper prefix of a reference writer stream fails cleanly.
TEST(ObjectStreamGolden, EveryPrefixOfAReferenceStreamFails) {
    for (const auto& c : kCases) {
        const fs::path bin = kInterop / "golden" / (std::string(c.name) + ".bin");
        const auto bytes = ReadFileBytes(bin.string());
        if (bytes.empty() || bytes.size() > 4096) continue;
        for (size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_FALSE(c.kind.read(std::span(bytes).first(n)).ok()) << c.name << " cut at " << n;
        }
    }
}

// Runs the Mono helper; the helper is compiled once per test program into a private folder.
class MonoInterop : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
            skipReason_ =
                "Mono is not installed (mcs and mono not found): install mono-mcs, mono-runtime and "
                "libmono-system-runtime-serialization4.0-cil (scripts/install-deps.sh) to run the interop "
                "tests";
            return;
        }
        char pattern[] = "/tmp/dogbed_interop_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            skipReason_ = "cannot make a temporary folder";
            return;
        }
        dir_ = pattern;
        // The helper's assembly is the game library's namesake, so that the Block of our streams is its
        // Block.
        const std::string compile = "mcs -nologo -out:" + (dir_ / "Assembly-CSharp.exe").string() + " " +
                                    (kInterop / "NrbfHelper.cs").string() + " 2>&1";
        const auto [status, output] = Shell(compile);
        if (status != 0) compileError_ = "mcs failed: " + output;
    }

    static void TearDownTestSuite() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void SetUp() override {
        DOGBED_SKIP_IN_BROWSER("it cannot start Mono (no popen)");
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(compileError_.empty()) << compileError_;
    }

    static std::pair<int, std::string> Shell(const std::string& command) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe) return {-1, "popen failed"};
        std::string output;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, n);
        const int status = pclose(pipe.release());
        return {status, output};
    }

    // The helper's printed values, after checking that it succeeded.
    static std::string Helper(const std::string& arguments) {
        const auto [status, output] =
            Shell("mono " + (dir_ / "Assembly-CSharp.exe").string() + " " + arguments + " 2>&1");
        EXPECT_EQ(status, 0) << arguments << ":\n" << output;
        return output;
    }

    static fs::path File(const std::string& name) { return dir_ / name; }

    static inline std::string skipReason_;
    static inline std::string compileError_;
    static inline fs::path dir_;
};

TEST_F(MonoInterop, ReferenceStreamsReadToTheSameValues) {
    for (const auto& c : kCases) {
        const fs::path file = File(std::string(c.name) + ".mono");
        const std::string printed = Helper("write " + std::string(c.name) + " " + file.string());
        const auto read = c.kind.read(ReadFileBytes(file.string()));
        ASSERT_TRUE(read) << c.name << ": " << read.error().message;
        EXPECT_EQ(Render(*read), printed) << c.name;
    }
}

// Whatever we read from the reference writer, we write so that it reads the same values back; a few
// layouts only our writer makes are added.
TEST_F(MonoInterop, OurStreamsDeserialiseToTheSameValues) {
    std::vector<std::pair<std::string, AnyGraph>> graphs;
    for (const auto& c : kCases) {
        const fs::path file = File(std::string(c.name) + ".mono");
        Helper("write " + std::string(c.name) + " " + file.string());
        auto read = c.kind.read(ReadFileBytes(file.string()));
        ASSERT_TRUE(read) << c.name << ": " << read.error().message;
        graphs.emplace_back(c.kind.name, std::move(*read));
    }
    GridList longNullRun(300);
    longNullRun.push_back("after 300 nulls");
    graphs.emplace_back("grids", longNullRun);
    graphs.emplace_back("blocks", BlockList{std::nullopt, std::nullopt, std::nullopt});
    graphs.emplace_back("blocks", BlockList{PieceSet(256), PieceSet{}, std::nullopt});

    int n = 0;
    for (const auto& [kind, graph] : graphs) {
        const fs::path file = File("ours" + std::to_string(n++) + ".bin");
        WriteBytes(file, Encode(graph));
        EXPECT_EQ(Helper("read " + kind + " " + file.string()), Render(graph)) << file;
    }
}

// Where the reference writer's layout has no spare capacity and a modification count equal to the
// entry count, ours is the same to the byte.
TEST_F(MonoInterop, ExactLayoutsAreByteIdentical) {
    for (const char* name : {"ints-defaults", "ints-mixed", "ints-empty", "grids-exact"}) {
        const fs::path file = File(std::string(name) + ".mono");
        Helper("write " + std::string(name) + " " + file.string());
        const auto mono = ReadFileBytes(file.string());
        const auto read = ObjectStream::ReadAny(mono);
        ASSERT_TRUE(read) << name << ": " << read.error().message;
        EXPECT_EQ(Encode(*read), mono) << name;
    }
}

}  // namespace
}  // namespace dogbed
