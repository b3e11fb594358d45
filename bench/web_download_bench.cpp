// The web page's first download, as a phone on a slow line pays for it: the page, the script,
// the wasm and the packed data, each gzip-compressed (level 9, as a web server would send them).
// The goal is under 1.5 MB in all. Reads web/dist, which scripts/web builds.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The size of `bytes` in gzip's format at level 9.
std::size_t gzip_size(const std::string& bytes) {
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream, as Content-Encoding: gzip has.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

void BM_WebFirstDownload(benchmark::State& state) {
    const fs::path dist = fs::path(BUSLINE_SOURCE_DIR) / "web" / "dist";
    const char* files[] = {"index.html", "busline.js", "busline.wasm", "busline.data"};
    std::vector<std::string> contents;
    for (const char* name : files) {
        if (!fs::exists(dist / name)) {
            state.SkipWithError("web/dist is not built: run scripts/web");
            return;
        }
        contents.push_back(read_file(dist / name));
    }
    std::size_t total = 0;
    std::vector<std::size_t> sizes(contents.size());
    for (auto _ : state) {
        total = 0;
        for (std::size_t i = 0; i < contents.size(); ++i) total += sizes[i] = gzip_size(contents[i]);
    }
    state.counters["gzip_KB"] = static_cast<double>(total) / 1024.0;
    state.counters["html_KB"] = static_cast<double>(sizes[0]) / 1024.0;
    state.counters["js_KB"] = static_cast<double>(sizes[1]) / 1024.0;
    state.counters["wasm_KB"] = static_cast<double>(sizes[2]) / 1024.0;
    state.counters["data_KB"] = static_cast<double>(sizes[3]) / 1024.0;
    state.counters["goal_KB"] = 1.5 * 1024.0;
}
BENCHMARK(BM_WebFirstDownload)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
