#include "script/CycleCollector.h"

#include <unordered_map>

namespace BriskoScript {
namespace {

struct Node {
    Object object;  // exactly one of the two is set
    Array array;
    long internal = 0;
    bool reachable = false;
};

class Graph {
public:
    std::vector<Node> nodes;

    void Add(const Object& o) { Add(o.get(), Node{o, nullptr}); }
    void Add(const Array& a) { Add(a.get(), Node{nullptr, a}); }

    // Visits every container a node refers to, by its index in nodes.
    template <class F>
    void ForEachChild(const Node& node, F&& f) {
        const auto visit = [&](const Var& v) {
            if (const Object* o = std::get_if<Object>(&v); o && *o) f(*o);
            if (const Array* a = std::get_if<Array>(&v); a && *a) f(*a);
        };
        if (node.object) {
            for (const auto& entry : node.object->Entries()) visit(entry.second);
        } else {
            for (const Var& item : node.array->items) visit(item);
        }
    }

    void Close() {
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            ForEachChild(nodes[k], [&](const auto& child) { Add(child); });
        }
    }

    std::size_t IndexOf(const void* p) const { return index_.at(p); }

private:
    void Add(const void* p, Node node) {
        if (index_.emplace(p, nodes.size()).second) nodes.push_back(std::move(node));
    }
    std::unordered_map<const void*, std::size_t> index_;
};

}  // namespace

void CollectCycles(const std::vector<WeakShared<ObjectData>>& objects,
                   const std::vector<WeakShared<ArrayData>>& arrays) {
    Graph graph;
    for (const auto& weak : objects) {
        if (Object o = weak.lock()) graph.Add(o);
    }
    for (const auto& weak : arrays) {
        if (Array a = weak.lock()) graph.Add(a);
    }
    if (graph.nodes.empty()) return;
    graph.Close();

    for (const Node& node : graph.nodes) {
        graph.ForEachChild(node, [&](const auto& child) { ++graph.nodes[graph.IndexOf(child.get())].internal; });
    }
    // A node is kept alive from outside when it has more owners than the closure (plus the one
    // reference the graph itself holds) accounts for.
    std::vector<std::size_t> pending;
    for (std::size_t k = 0; k < graph.nodes.size(); ++k) {
        Node& node = graph.nodes[k];
        const long owners = node.object ? node.object.use_count() : node.array.use_count();
        if (owners - 1 > node.internal) {
            node.reachable = true;
            pending.push_back(k);
        }
    }
    while (!pending.empty()) {
        const std::size_t k = pending.back();
        pending.pop_back();
        graph.ForEachChild(graph.nodes[k], [&](const auto& child) {
            Node& target = graph.nodes[graph.IndexOf(child.get())];
            if (!target.reachable) {
                target.reachable = true;
                pending.push_back(graph.IndexOf(child.get()));
            }
        });
    }
    // Empty the garbage first and let the contents go afterwards, so no destructor runs into a
    // container that is still being walked.
    std::vector<std::pair<std::u16string, Var>> entries;
    std::vector<Var> items;
    for (Node& node : graph.nodes) {
        if (node.reachable) continue;
        if (node.object) {
            for (auto& entry : node.object->TakeEntries()) entries.push_back(std::move(entry));
        } else {
            for (Var& item : node.array->items) items.push_back(std::move(item));
            node.array->items.clear();
        }
    }
}

}  // namespace BriskoScript
