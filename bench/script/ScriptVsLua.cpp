// The same small programs in the script language and in Lua 5.4: nanoseconds per evaluation of
// an already compiled program, and compile time per kilobyte of source. Each script program stays
// inside the interpreter's 2001-fetch budget; each evaluation of ours runs on a fresh VM (as
// Function.Eval does), each of Lua's as a call of the loaded chunk in one long-lived state.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

#include "script/Compiler.h"
#include "script/ScriptError.h"

namespace {

struct Program {
    const char* name;
    const char* script;
    const char* lua;
};

const Program kPrograms[] = {
    {"arithmetic",
     "int x = 1; int i; for (i = 0; i < 100; i = i + 1) x = x * 3 + i - x / 7;",
     "local x = 1 for i = 0, 99 do x = x * 3 + i - x // 7 end"},
    {"strings",
     "string s = \"\"; int i; for (i = 0; i < 100; i = i + 1) s = s + \"ab\"; int n = s.length;",
     "local s = '' for i = 0, 99 do s = s .. 'ab' end local n = #s"},
    {"arrays_objects",
     "array a = []; int i; int sum; object o = {count: 0, name: \"z\"};"
     "for (i = 0; i < 40; i = i + 1) a[i] = i;"
     "for (i = 0; i < 40; i = i + 1) sum = sum + (a[i] as int);"
     "for (i = 0; i < 30; i = i + 1) o[\"count\"] = o.count as int + i;",
     "local a = {} local sum = 0 local o = {count = 0, name = 'z'}"
     " for i = 0, 39 do a[i + 1] = i end"
     " for i = 0, 39 do sum = sum + a[i + 1] end"
     " for i = 0, 29 do o.count = o.count + i end"},
    {"calls",
     "int add(int a, int b) { return a + b; } int i; int x; for (i = 0; i < 100; i = i + 1) x = add(x, i);",
     "local function add(a, b) return a + b end local x = 0 for i = 0, 99 do x = add(x, i) end"},
};

// About a kilobyte of source: the arithmetic loop over distinct variables.
std::string ScriptKilobyte() {
    std::string s;
    for (int k = 0; s.size() < 1024; ++k) {
        const std::string x = "x" + std::to_string(k), i = "i" + std::to_string(k);
        s += "int " + x + " = 1; int " + i + "; for (" + i + " = 0; " + i + " < 100; " + i + " = " + i + " + 1) " + x +
             " = " + x + " * 3 + " + i + " - " + x + " / 7;\n";
    }
    return s;
}

std::string LuaKilobyte() {
    std::string s;
    for (int k = 0; s.size() < 1024; ++k) {
        const std::string x = "x" + std::to_string(k), i = "i" + std::to_string(k);
        s += "local " + x + " = 1 for " + i + " = 0, 99 do " + x + " = " + x + " * 3 + " + i + " - " + x + " // 7 end\n";
    }
    return s;
}

void ScriptEval(benchmark::State& state, const Program& program) {
    BriskoScript::FunctionPtr module;
    try {
        module = BriskoScript::Compiler::FromSource(program.script);
        module->Eval();
    } catch (const BriskoScript::ScriptError& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) module->Eval();
}

void LuaEval(benchmark::State& state, const Program& program) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, program.lua) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    for (auto _ : state) {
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
    for (auto _ : state) benchmark::DoNotOptimize(BriskoScript::Compiler::FromSource(source));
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
        lua_pop(L, 1);
    }
    lua_close(L);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

const bool kRegistered = [] {
    for (const Program& p : kPrograms) {
        benchmark::RegisterBenchmark((std::string("eval/") + p.name + "/script").c_str(), ScriptEval, p);
        benchmark::RegisterBenchmark((std::string("eval/") + p.name + "/lua").c_str(), LuaEval, p);
    }
    benchmark::RegisterBenchmark("compile_kilobyte/script", ScriptCompile);
    benchmark::RegisterBenchmark("compile_kilobyte/lua", LuaCompile);
    return true;
}();

}  // namespace
