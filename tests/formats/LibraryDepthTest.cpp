/*
 * Checks how deep a library's folders may nest: archives of known depth are decoded, and a tree
 * that is accepted is walked, measured and sent through a write and a second read.
 */
#include "HostileLibraries.h"
#include "QVTaskArchive.h"
#include "QVTreeNode.h"

#include <gtest/gtest.h>

using velmora::test::nestedFoldersArchive;

namespace {

TEST(LibraryDepth, FoldersNestedBeyondTheLimitAreRefusedAsDamaged)
{
    const struct
    {
        const char* name;
        int levels;
        bool read;
    } cases[] = {
        {"atTheLimit", QVTaskArchive::kMaxFolderDepth, true},
        {"oneBeyond", QVTaskArchive::kMaxFolderDepth + 1, false},
        // Once a stack overflow at every start.
        {"fiftyThousand", 50000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::unique_ptr<QVTreeNode> root =
            QVTaskArchive::rootNodeFromData(nestedFoldersArchive(c.levels), &error);
        EXPECT_EQ(root != nullptr, c.read) << error.toStdString();
        if (!c.read) {
            EXPECT_TRUE(error.contains("nested")) << error.toStdString();
            // A refused archive gives no root, so the walk below must be skipped.
            continue;
        }
        // Each node has at most one child, so following child 0 counts every folder below the
        // root.
        int depth = 0;
        for (const QVTreeNode* node = root.get(); node->childCount() > 0; node = node->childAt(0))
            ++depth;
        EXPECT_EQ(depth, c.levels);
        // What was read is written again and reads back.
        EXPECT_TRUE(QVTaskArchive::rootNodeFromData(QVTaskArchive::dataFromRootNode(*root), &error))
            << error.toStdString();
    }
}

} // namespace
