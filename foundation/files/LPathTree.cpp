/*
 * Keeps a tree of path components under a root that is a member, not a heap node. Each lower node
 * is allocated with new and owned by its parent's child array. add and findNode split a path at
 * the separator, intern each part, and walk down by comparing pooled pointers. take, count,
 * collect and fullPath then work on the nodes found or created.
 */
#include "foundation/files/LPathTree.h"

#include <cstring>

#include "foundation/text/CharClass.h"
#include "foundation/text/LStringPool.h"

namespace corvane {

LPathTree::LPathTree(const char* separator) : separator_(separator && *separator ? separator : "\\")
{
    // The root carries the interned separator as its name and value 0; the destructor therefore
    // deletes only what hangs below it.
    root_ = Node{LStringPool::intern(separator_.c_str()), 0, nullptr, nullptr};
}

LPathTree::~LPathTree()
{
    if (!root_.children) return;
    for (int i = 0; i < root_.children->count(); ++i) destroy(root_.children->get<Node>(i));
    delete root_.children;
}

void LPathTree::destroy(Node* node)
{
    if (node->children) {
        for (int i = 0; i < node->children->count(); ++i) destroy(node->children->get<Node>(i));
        delete node->children;
    }
    delete node;
}

bool LPathTree::selects(int mode, const Node* node)
{
    // A node counts as having a value when the value is non-zero, so add with value 0 makes a node
    // that only kWithoutValue selects.
    return node->value ? (mode & kWithValue) != 0 : (mode & kWithoutValue) != 0;
}

void LPathTree::splitPath(const char* path, LStringList& parts) const
{
    if (!path) return;
    const char* sep = separator_.c_str();
    int sepLength = separator_.length();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(path);
    LString part;
    int i = 0;
    while (s[i]) {
        // The separator may be several characters; leading, trailing or repeated separators yield
        // no empty parts, so "\a\\b\" splits like "a\b".
        if (std::strncmp(path + i, sep, static_cast<size_t>(sepLength)) == 0) {
            if (!part.empty()) parts.append(part.c_str(), part.length());
            part.clear();
            i += sepLength;
        } else if (isLeadByte(s[i]) && s[i + 1]) {
            part.append(path + i, 2);
            i += 2;
        } else {
            part.appendChar(s[i++]);
        }
    }
    if (!part.empty()) parts.append(part.c_str(), part.length());
}

LPathTree::Node* LPathTree::child(const Node* parent, const char* name) const
{
    if (!parent->children) return nullptr;
    // Names are pooled: equal names are the same pointer.
    for (int i = 0; i < parent->children->count(); ++i) {
        Node* n = parent->children->get<Node>(i);
        if (n->name == name) return n;
    }
    return nullptr;
}

LPathTree::Node* LPathTree::add(const char* path, uint32_t value)
{
    LStringList parts;
    splitPath(path, parts);
    if (parts.count() == 0) return nullptr;
    Node* node = &root_;
    for (int i = 0; i < parts.count(); ++i) {
        // Interning each part makes the pointer comparison in child valid.
        const char* name = LStringPool::intern(parts.at(i).c_str());
        Node* next = child(node, name);
        if (!next) {
            next = new Node{name, 0, nullptr, node};
            if (!node->children) node->children = new LPtrArray;
            node->children->append(next);
        }
        node = next;
    }
    // Only the last node gets the value; nodes created on the way keep 0.
    node->value = value;
    return node;
}

LPathTree::Node* LPathTree::findNode(const char* path) const
{
    LStringList parts;
    splitPath(path, parts);
    if (parts.count() == 0) return nullptr;
    const Node* node = &root_;
    // The walk turns null at the first missing component, and null is returned.
    for (int i = 0; node && i < parts.count(); ++i) node = child(node, LStringPool::intern(parts.at(i).c_str()));
    return const_cast<Node*>(node);
}

uint32_t LPathTree::find(const char* path) const
{
    const Node* node = findNode(path);
    return node ? node->value : 0;
}

uint32_t LPathTree::take(const char* path)
{
    Node* node = findNode(path);
    if (!node) return 0;
    uint32_t value = node->value;
    if (node->children && node->children->count() > 0) {
        node->value = 0;
        return value;
    }
    // For a leaf, the node leaves its parent's list and is freed; the parent stays even if it is
    // then left childless with value 0.
    node->parent->children->remove(node);
    destroy(node);
    return value;
}

void LPathTree::fullPath(const Node* node, LString& destination) const
{
    if (!node || node == &root_) return;
    // The recursion reaches the top first, so names come out root-down: for a, b, c it appends
    // "a", "\b", "\c".
    fullPath(node->parent, destination);
    if (node->parent != &root_) destination.append(separator_);
    destination.append(node->name);
}

int LPathTree::count(int mode, bool recursive, const Node* from) const
{
    if (!from) from = &root_;
    if (!from->children) return 0;
    int n = 0;
    for (int i = 0; i < from->children->count(); ++i) {
        const Node* c = from->children->get<Node>(i);
        if (selects(mode, c)) ++n;
        // With recursive set, the whole subtree under each child is counted as well.
        if (recursive) n += count(mode, true, c);
    }
    return n;
}

void LPathTree::collectFrom(const Node* node, int mode, const char* prefix, LStringList& paths) const
{
    if (!node->children) return;
    for (int i = 0; i < node->children->count(); ++i) {
        const Node* c = node->children->get<Node>(i);
        if (selects(mode, c)) {
            // prefix is placed directly before the node's path, with no separator added between
            // them.
            LString path(prefix ? prefix : "");
            fullPath(c, path);
            paths.append(path.c_str(), path.length());
        }
        // Children are visited after their parent is appended, giving parents before their
        // descendants.
        collectFrom(c, mode, prefix, paths);
    }
}

void LPathTree::collect(int mode, const char* prefix, LStringList& paths) const
{
    collectFrom(&root_, mode, prefix, paths);
}

}  // namespace corvane
