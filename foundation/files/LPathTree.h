// LPathTree: a tree of path components ("a\b\c" is the node c under b under
// a), each node holding a 32-bit value. A node added as an end point has a
// non-zero value; the nodes on the way to it have 0 until added themselves.
// Component names are interned, so a tree over many similar paths stores
// each folder name once.
#pragma once

#include <cstdint>

#include "foundation/text/LPtrArray.h"

namespace corvane {

class LPathTree {
public:
    struct Node {
        const char* name;  // pooled
        uint32_t value;
        LPtrArray* children;  // null until the first child
        Node* parent;
    };

    // Which nodes count and collect select.
    enum Mode { kWithValue = 1, kWithoutValue = 2, kAll = 3 };

    explicit LPathTree(const char* separator = "\\");
    ~LPathTree();
    LPathTree(const LPathTree&) = delete;
    LPathTree& operator=(const LPathTree&) = delete;

    // Makes the nodes of path as needed and sets the last one's value.
    Node* add(const char* path, uint32_t value);
    Node* findNode(const char* path) const;
    // The value at path; 0 when there is no such node.
    uint32_t find(const char* path) const;
    // The value at path, and the node goes. A node that still has children
    // keeps them and only loses its value, so no other end point is lost.
    uint32_t take(const char* path);
    // The names from below the root down to node, joined by the separator.
    void fullPath(const Node* node, LString& destination) const;
    // Nodes below from (null: the root) that the mode selects; only its
    // children unless recursive.
    int count(int mode, bool recursive, const Node* from = nullptr) const;
    // Appends prefix + the full path of every selected node, parents first.
    void collect(int mode, const char* prefix, LStringList& paths) const;

    Node* root() { return &root_; }

private:
    static bool selects(int mode, const Node* node);
    void splitPath(const char* path, LStringList& parts) const;
    Node* child(const Node* parent, const char* name) const;
    static void destroy(Node* node);
    void collectFrom(const Node* node, int mode, const char* prefix, LStringList& paths) const;

    Node root_;
    LString separator_;
};

}  // namespace corvane
