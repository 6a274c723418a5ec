// The same small programs in the script language and in Lua 5.4 (bench/script/programs): time per
// evaluation of an already compiled program, and compile time per kilobyte of source. Each script program
// stays inside the interpreter's 2001-fetch budget; each evaluation of ours runs on a fresh VM (as
// Function.Eval does), each of Lua's as a call of the loaded chunk in one long-lived state.
#include "script/Compiler.h"
#include "script/ScriptError.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <lua.hpp>
#include <malloc.h>
#include <new>
#include <sstream>
#include <string>

namespace {

// The programs, each in both languages: programs/NAME.zs and programs/NAME.lua.
const char* const kPrograms[] = {"arithmetic", "nested_loops", "calls",         "strings", "conditionals",
                                 "arrays",     "sorting",      "object_fields", "floats"};

// A file that can't be opened gives an empty string, which the callers test for.
std::string ReadProgram(const std::string& name) {
    std::ifstream in(std::string(ZS_BENCH_PROGRAMS) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// About a kilobyte of source: the arithmetic loop over distinct variables.
std::string ScriptKilobyte() {
    std::string s;
    // Stops after the first line that reaches 1024 bytes, so the text is slightly longer than
    // that. The number k keeps the names distinct, so no variable is declared twice.
    for (int k = 0; s.size() < 1024; ++k) {
        const std::string x = "x" + std::to_string(k), i = "i" + std::to_string(k);
        s += "int " + x + " = 1; int " + i + "; for (" + i + " = 0; " + i + " < 100; " + i + " = " + i +
             " + 1) " + x + " = " + x + " * 3 + " + i + " - " + x + " / 7;\n";
    }
    return s;
}

// Matches the script text in work: Lua's loop bound is inclusive, so 0 to 99 is the same hundred
// passes, and // is its integer division.
std::string LuaKilobyte() {
    std::string s;
    for (int k = 0; s.size() < 1024; ++k) {
        const std::string x = "x" + std::to_string(k), i = "i" + std::to_string(k);
        s += "local " + x + " = 1 for " + i + " = 0, 99 do " + x + " = " + x + " * 3 + " + i + " - " + x +
             " // 7 end\n";
    }
    return s;
}

// A long program: a hundred variables, then statements over them until `lines` lines.
std::string ScriptLines(int lines) {
    std::string s;
    for (int k = 0; k < 100; ++k)
        s += "int x" + std::to_string(k) + " = " + std::to_string(k) + ";\n";
    s += "int i;\n";
    // The hundred variables and the line for i come first, 101 lines in all, so counting from 101
    // makes the total equal `lines`. A smaller request still yields those 101.
    for (int n = 101; n < lines; ++n) {
        const std::string a = "x" + std::to_string(n % 100), b = "x" + std::to_string((n * 7 + 3) % 100);
        if (n % 10 == 0)
            s += "for (i = 0; i < 3; i = i + 1) " + a + " = " + a + " + i * " + b + ";\n";
        else
            s += a + " = " + a + " * 3 + " + b + " - " + a + " / 7;\n";
    }
    return s;
}

// Keep the names and the line pattern in step with ScriptLines, or the two compile times no longer
// compare. The 101 locals stay below Lua's limit of 200 in one function.
std::string LuaLines(int lines) {
    std::string s;
    for (int k = 0; k < 100; ++k)
        s += "local x" + std::to_string(k) + " = " + std::to_string(k) + "\n";
    s += "local i\n";
    for (int n = 101; n < lines; ++n) {
        const std::string a = "x" + std::to_string(n % 100), b = "x" + std::to_string((n * 7 + 3) % 100);
        if (n % 10 == 0)
            s += "for i = 0, 2 do " + a + " = " + a + " + i * " + b + " end\n";
        else
            s += a + " = " + a + " * 3 + " + b + " - " + a + " // 7\n";
    }
    return s;
}

// Peak heap bytes while the benchmark body runs: every allocation of the process is counted.
std::atomic<std::int64_t> liveBytes{0}, peakBytes{0};

// Starts the peak at what is live now, so an earlier, higher peak does not show in the next
// reading.
void ResetPeak() {
    peakBytes = liveBytes.load();
}
// `base` is the live count read just before ResetPeak. With 10 MiB live then and a peak of 34 MiB,
// the result is 24.
double PeakMiB(std::int64_t base) {
    return static_cast<double>(peakBytes.load() - base) / (1024.0 * 1024.0);
}

void ScriptEval(benchmark::State& state, const std::string& name) {
    const std::string source = ReadProgram(name + ".zs");
    if (source.empty()) {
        state.SkipWithError("no program");
        return;
    }
    BriskoScript::FunctionPtr module;
    try {
        module = BriskoScript::Compiler::FromSource(source);
        // A trial evaluation inside the try, so a program that fails to compile or run is reported
        // as skipped before the timing starts.
        module->Eval();
    } catch (const BriskoScript::ScriptError& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state)
        module->Eval();
}

void LuaEval(benchmark::State& state, const std::string& name) {
    const std::string source = ReadProgram(name + ".lua");
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (source.empty() || luaL_loadstring(L, source.c_str()) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    for (auto _ : state) {
        // lua_pcall takes the function off the stack, so a copy is called and the compiled chunk
        // stays on top for the next pass.
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    lua_close(L);
}

void ScriptCompile(benchmark::State& state) {
    const std::string source = ScriptKilobyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(BriskoScript::Compiler::FromSource(source));
    // Bytes compiled over the whole run, from which the library works out bytes per second; this
    // makes the two languages comparable although their sources differ in length.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

void LuaCompile(benchmark::State& state) {
    const std::string source = LuaKilobyte();
    lua_State* L = luaL_newstate();
    for (auto _ : state) {
        if (luaL_loadbuffer(L, source.data(), source.size(), "kilobyte") != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        // Loading compiles the chunk without running it and leaves it on the stack. Popping it
        // keeps the stack level and lets the collector reclaim it.
        lua_pop(L, 1);
    }
    lua_close(L);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

constexpr int kLongProgramLines = 50000;

void ScriptCompileLong(benchmark::State& state) {
    const std::string source = ScriptLines(kLongProgramLines);
    double peak = 0;
    for (auto _ : state) {
        // Read after the source text was built, so the text is not part of the peak. The compiled
        // result is a temporary and is gone before the next reading.
        const std::int64_t base = liveBytes.load();
        ResetPeak();
        try {
            benchmark::DoNotOptimize(BriskoScript::Compiler::FromSource(source));
        } catch (const BriskoScript::ScriptError& e) {
            state.SkipWithError(e.what());
            return;
        }
        // Keeps the highest peak of the iterations, not the average.
        peak = std::max(peak, PeakMiB(base));
    }
    state.counters["peak_MiB"] = peak;
    state.counters["lines"] = kLongProgramLines;
}

// Lua's own allocator, counted the same way.
void* CountingLuaAlloc(void*, void* block, std::size_t oldSize, std::size_t newSize) {
    // For a new block Lua passes a kind of object in oldSize, not a size, so it may be subtracted
    // only when there is a block.
    if (block)
        liveBytes -= static_cast<std::int64_t>(oldSize);
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    // With a null block this acts as malloc. It goes round operator new, so Lua's memory is not
    // counted twice.
    void* out = std::realloc(block, newSize);
    liveBytes += static_cast<std::int64_t>(newSize);
    peakBytes = std::max(peakBytes.load(), liveBytes.load());
    return out;
}

void LuaCompileLong(benchmark::State& state) {
    const std::string source = LuaLines(kLongProgramLines);
    double peak = 0;
    for (auto _ : state) {
        const std::int64_t base = liveBytes.load();
        ResetPeak();
        // Made after `base` is read, so the peak includes the state itself. Closing it gives its
        // memory back before the next iteration.
        lua_State* L = lua_newstate(CountingLuaAlloc, nullptr);
        if (luaL_loadbuffer(L, source.data(), source.size(), "long") != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_close(L);
            return;
        }
        lua_close(L);
        peak = std::max(peak, PeakMiB(base));
    }
    state.counters["peak_MiB"] = peak;
    state.counters["lines"] = kLongProgramLines;
}

// The initialiser runs before main and registers the benchmarks; the value itself carries no
// information. Each program gets neighbouring entries, such as eval/arithmetic/script and
// eval/arithmetic/lua, so a new name in kPrograms needs both files.
const bool kRegistered = [] {
    for (const char* name : kPrograms) {
        benchmark::RegisterBenchmark((std::string("eval/") + name + "/script").c_str(), ScriptEval,
                                     std::string(name));
        benchmark::RegisterBenchmark((std::string("eval/") + name + "/lua").c_str(), LuaEval,
                                     std::string(name));
    }
    benchmark::RegisterBenchmark("compile_kilobyte/script", ScriptCompile);
    benchmark::RegisterBenchmark("compile_kilobyte/lua", LuaCompile);
    benchmark::RegisterBenchmark("compile_50k_lines/script", ScriptCompileLong)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("compile_50k_lines/lua", LuaCompileLong)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

// The process's allocations, for the peak counters above. (Our operator new is malloc.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // malloc may return null for a size of 0, so one byte is asked for and null then means
    // failure.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    // Counts the usable size of the block rather than the requested one, because operator delete
    // can ask for the same number again and the two then cancel out.
    liveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
    peakBytes = std::max(peakBytes.load(), liveBytes.load());
    return p;
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    // Measured before the block is freed, as the pointer can't be asked afterwards.
    liveBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    // Ignores the size passed in and uses the measured one, to match what operator new added.
    operator delete(p);
}
