// table.toblob / table.loadblob side by side with lua-cjson and lua-mpack (the Debian Lua
// 5.1 modules, loaded into the same LuaJIT state) on the same three tables in the same
// run: the reference shapes (flat integers, a 20-field record, a nested 3-level table) and
// a player save record, an inventory array and a text dictionary. Every codec runs
// through one pcall of a Lua closure per iteration, so the call overhead is the same for
// all three. The program ends with the time ratios blob / peer and the encoded sizes.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "script/lib/BlobBufferStandIn.h"
#include "script/lib/LuaSerialize.h"
#include "support/RatioReporter.h"

namespace {

const char* const tables = R"(
    record = {
        id = 1234567, name = '玩家名字', level = 87, exp = 1234567.5, vip = true,
        settings = {music = 0.8, sound = 1, language = 'zh-CN', notifications = true},
        stats = {hp = 5400, mp = 1200, atk = 830, def = 410, crit = 0.125, speed = 1.5},
        heroes = {}, items = {}, quests = {},
    }
    for i = 1, 20 do
        record.heroes[i] = {id = 100 + i, level = i * 4, star = i % 6, skills = {i, i + 1, i + 2, i + 3}}
    end
    for i = 1, 50 do record.items[i] = {id = 1000 + i, count = i * 3, bound = i % 2 == 0} end
    for i = 1, 30 do record.quests['quest_' .. i] = {state = i % 3, progress = i * 7} end

    inventory = {}
    for i = 1, 1000 do
        inventory[i] = {id = 50000 + i, count = i % 99, name = 'item_' .. i, quality = i % 5,
                        durability = (i % 100) / 8}
    end

    dictionary = {}
    for i = 1, 1000 do dictionary[string.format('key_%04d', i)] = 'value text number ' .. i end

    -- The three reference shapes: a flat array of 1,000 integers, a record of 20 mixed
    -- fields, and a nested 3-level table of about 10,000 values.
    flat = {}
    for i = 1, 1000 do flat[i] = i * 37 end
    fields20 = {
        id = 90210, name = 'hero', title = '勇者', level = 55, exp = 987654, gold = 12345.75,
        alive = true, guild = 'north', rank = 3, ratio = 0.625, x = 120, y = -40, z = 7,
        hp = 4800, mp = 950, crit = 0.15, online = false, zone = 20001, tag = 'T1', score = 31337,
    }
    nested3 = {}
    for a = 1, 10 do
        nested3[a] = {}
        for b = 1, 20 do
            local leaf = {}
            for c = 1, 50 do leaf[c] = (a * 1000 + b * 50 + c) % 3 == 0 and ('v' .. c) or (a + b + c) end
            nested3[a]['group' .. b] = leaf
        end
    end
)";

// Per codec: an encoder taking a table and a decoder taking that encoder's bytes as a
// string. toblob's result is the shared TBinaryData, turned into a string once for decoding.
const char* const codecs = R"(
    package.cpath = ')" LUA_PEER_MODULE_PATH R"(;' .. package.cpath
    local cjson = require 'cjson'
    local mpack = require 'mpack'
    codecs = {
        blob = {encode = function(t) return table.toblob(t) end, decode = table.loadblob},
        cjson = {encode = cjson.encode, decode = cjson.decode},
        mpack = {encode = mpack.pack, decode = mpack.unpack},
    }
)";

const char* const tableNames[] = {"flat", "fields20", "nested3", "record", "inventory", "dictionary"};
const char* const codecNames[] = {"blob", "cjson", "mpack"};

lua_State* L = nullptr;
std::map<std::string, size_t> encodedSizes;

void run(lua_State* state, const char* code) {
    if (luaL_dostring(state, code) != 0) {
        std::fprintf(stderr, "bench_blob: %s\n", lua_tostring(state, -1));
        std::exit(1);
    }
}

// The encoded bytes of `table` under `codec` as a Lua string on the stack.
void pushEncoded(const std::string& codec, const std::string& table) {
    lua_getglobal(L, "codecs");
    lua_getfield(L, -1, codec.c_str());
    lua_getfield(L, -1, "encode");
    lua_getglobal(L, table.c_str());
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::fprintf(stderr, "bench_blob: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    if (auto buffer = script::BlobBufferStandIn::Read(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, reinterpret_cast<const char*>(buffer->Buff()->data() + buffer->ReadPos()),
                        static_cast<size_t>(buffer->Size()));
    }
    lua_replace(L, -3);
    lua_pop(L, 1);
}

// Leaves a closure that runs the operation once on the stack, as a registry reference.
int makeOperation(const std::string& op, const std::string& codec, const std::string& table) {
    lua_getglobal(L, "codecs");
    lua_getfield(L, -1, codec.c_str());
    lua_getfield(L, -1, op.c_str());
    if (op == "encode") {
        lua_getglobal(L, table.c_str());
    } else {
        pushEncoded(codec, table);
        encodedSizes[table + "/" + codec] = lua_objlen(L, -1);
    }
    run(L, "return function(f, x) return function() return f(x) end end");
    lua_insert(L, -3);
    lua_call(L, 2, 1);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 2);
    return reference;
}

void runOperation(benchmark::State& state, int reference) {
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        if (lua_pcall(L, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
        lua_pop(L, 1);
    }
}

// The time ratios from the times that stand for the runs (medians with repetitions).
class BlobReporter : public RatioReporter {
public:
    void Finalize() override {
        RatioReporter::Finalize();
        std::printf("\nblob time / peer time (below 1: blob is faster), and encoded bytes\n");
        for (const char* table : tableNames) {
            for (const char* op : {"encode", "decode"}) {
                const std::string prefix = std::string(op) + "/" + table + "/";
                const double blob = time(prefix + "blob").value_or(0);
                const double cjson = time(prefix + "cjson").value_or(0);
                const double mpack = time(prefix + "mpack").value_or(0);
                if (blob > 0 && cjson > 0 && mpack > 0) {
                    std::printf("  %-7s %-10s  vs cjson %.2f  vs mpack %.2f\n", op, table, blob / cjson, blob / mpack);
                }
            }
            std::printf("  bytes   %-10s  blob %zu  cjson %zu  mpack %zu\n", table,
                        encodedSizes[std::string(table) + "/blob"], encodedSizes[std::string(table) + "/cjson"],
                        encodedSizes[std::string(table) + "/mpack"]);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    L = luaL_newstate();
    luaL_openlibs(L);
    script::SetBlobBufferGlue(script::BlobBufferStandIn::Glue());
    script::LuaSerialize::Init(L);
    run(L, tables);
    run(L, codecs);

    for (const char* op : {"encode", "decode"}) {
        for (const char* table : tableNames) {
            for (const char* codec : codecNames) {
                const int reference = makeOperation(op, codec, table);
                benchmark::RegisterBenchmark((std::string(op) + "/" + table + "/" + codec).c_str(),
                                             [reference](benchmark::State& state) { runOperation(state, reference); });
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    BlobReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    lua_close(L);
    return 0;
}
