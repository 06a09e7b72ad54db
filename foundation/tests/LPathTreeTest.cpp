/*
 * Checks LPathTree, a tree of path parts where a node holds a value only if a path was added to
 * it, and 0 means no value. The fixture adds three end points whose shared prefixes make two more
 * nodes, five below the root in all. Paths are split on a separator, a backslash by default. Node
 * names come from LStringPool, so equal parts share one pointer.
 */
#include <gtest/gtest.h>

#include "foundation/files/LPathTree.h"
#include "foundation/text/LStringPool.h"

namespace corvane {
namespace {

LString joined(const LStringList& list)
{
    LString text;
    for (int i = 0; i < list.count(); ++i) {
        text.append(list.at(i));
        text.appendChar('|');
    }
    return text;
}

// a\b\c = 1, a\d = 2, e = 3; a and a\b are only on the way.
class LPathTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree_.add("a\\b\\c", 1);
        tree_.add("a\\d", 2);
        tree_.add("e", 3);
    }
    LPathTree tree_;
};

TEST_F(LPathTreeTest, FindGivesTheValueOrZero)
{
    EXPECT_EQ(tree_.find("a\\b\\c"), 1u);
    EXPECT_EQ(tree_.find("a\\d"), 2u);
    EXPECT_EQ(tree_.find("e"), 3u);
    EXPECT_EQ(tree_.find("a"), 0u);
    EXPECT_EQ(tree_.find("a\\x"), 0u);
    EXPECT_EQ(tree_.find("a\\b\\c\\deeper"), 0u);
    EXPECT_EQ(tree_.find(""), 0u);
}

TEST_F(LPathTreeTest, AddingAgainChangesTheValueNotTheShape)
{
    // Leading, doubled and trailing separators are skipped, so this lands on the existing a\d node
    // and the count stays at 5.
    tree_.add("\\a\\\\d\\", 20);  // extra separators do not make nodes
    EXPECT_EQ(tree_.find("a\\d"), 20u);
    EXPECT_EQ(tree_.count(LPathTree::kAll, true), 5);
}

TEST_F(LPathTreeTest, CountSelectsByMode)
{
    EXPECT_EQ(tree_.count(LPathTree::kWithValue, true), 3);
    EXPECT_EQ(tree_.count(LPathTree::kWithoutValue, true), 2);
    EXPECT_EQ(tree_.count(LPathTree::kAll, true), 5);
    // With false, only the root's direct children count: a and e, of which only e holds a value.
    EXPECT_EQ(tree_.count(LPathTree::kAll, false), 2);
    EXPECT_EQ(tree_.count(LPathTree::kWithValue, false), 1);
    // Passing a node counts its children instead: a has b and d.
    EXPECT_EQ(tree_.count(LPathTree::kAll, false, tree_.findNode("a")), 2);
}

TEST_F(LPathTreeTest, CollectGivesFullPathsParentsFirst)
{
    LStringList paths;
    tree_.collect(LPathTree::kWithValue, "C:\\", paths);
    EXPECT_EQ(joined(paths), "C:\\a\\b\\c|C:\\a\\d|C:\\e|");
    paths.clear();
    tree_.collect(LPathTree::kWithoutValue, nullptr, paths);
    EXPECT_EQ(joined(paths), "a|a\\b|");
}

TEST_F(LPathTreeTest, TakeRemovesTheNodeButNeverAnotherEndPoint)
{
    EXPECT_EQ(tree_.take("a\\d"), 2u);
    EXPECT_EQ(tree_.find("a\\d"), 0u);
    EXPECT_EQ(tree_.findNode("a\\d"), nullptr);
    EXPECT_EQ(tree_.count(LPathTree::kWithValue, true), 2);

    tree_.add("a\\b", 7);
    // A node with children stays after take and only loses its value. The total therefore falls
    // from 5 to 4 only for the d removed earlier.
    EXPECT_EQ(tree_.take("a\\b"), 7u);  // c hangs below it
    EXPECT_EQ(tree_.find("a\\b\\c"), 1u);
    EXPECT_EQ(tree_.take("missing"), 0u);
    EXPECT_EQ(tree_.count(LPathTree::kAll, true), 4);
}

TEST_F(LPathTreeTest, NodesKnowTheirPathAndShareNames)
{
    LPathTree::Node* node = tree_.add("x\\c", 9);
    LString path;
    tree_.fullPath(node, path);
    EXPECT_EQ(path, "x\\c");
    EXPECT_EQ(node->name, tree_.findNode("a\\b\\c")->name);
    EXPECT_EQ(node->name, LStringPool::intern("c"));
    EXPECT_STREQ(tree_.root()->name, "\\");
}

TEST(LPathTreeSeparatorTest, AnotherSeparator)
{
    LPathTree tree("/");
    tree.add("usr/share/doc", 5);
    EXPECT_EQ(tree.find("usr//share/doc"), 5u);
    LStringList paths;
    tree.collect(LPathTree::kAll, "/", paths);
    EXPECT_EQ(joined(paths), "/usr|/usr/share|/usr/share/doc|");
}

TEST(LPathTreeSeparatorTest, DoubleByteNamesAreNotSplit)
{
    LPathTree tree;
    // ソ has 0x5C as its second byte, so a byte-by-byte split would cut it at a false backslash.
    // Two nodes show it was read as one character.
    tree.add("表\\ソ", 1);
    EXPECT_EQ(tree.count(LPathTree::kAll, true), 2);
    EXPECT_EQ(tree.find("表\\ソ"), 1u);
}

}  // namespace
}  // namespace corvane
