// The entry list of the wizards: captions, duplicates, and the names picked in the chooser.

#include "generators/sourceentries.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 path written with forward slashes to the platform's separators, because the
// entry list stores captions and paths in native form and the expected values must match on every
// platform.
QString Native(const char *path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); }

TEST(SourceEntries, FolderCaptionsFollowTheWizardsStyle) {
    // Each case gives a caption style, a folder, the mask switch and the mask, with the caption
    // FolderCaption must return; intent is printed when a case fails.
    struct Case {
        const char *intent;
        TQVXFolderCaption style;
        const char *folder;
        bool useMask;
        const char *mask;
        const char *caption;
    };
    const Case cases[] = {
        {"compiler: separator added", TQVXFolderCaption::WithSeparator, "/data/docs", false, "*.txt", "/data/docs/"},
        {"compiler: separator not doubled", TQVXFolderCaption::WithSeparator, "/data/docs/", false, "", "/data/docs/"},
        {"compiler: mask after the separator", TQVXFolderCaption::WithSeparator, "/data/docs", true, "*.txt",
         "/data/docs/*.txt"},
        {"compiler: an empty mask is no mask", TQVXFolderCaption::WithSeparator, "/data/docs", true, "", "/data/docs/"},
        {"backup: folder as chosen", TQVXFolderCaption::AsChosen, "/data/docs", false, "*.txt", "/data/docs"},
        {"backup: mask adds the separator", TQVXFolderCaption::AsChosen, "/data/docs", true, "*.txt",
         "/data/docs/*.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderCaption(c.style, QString::fromUtf8(c.folder), c.useMask, QString::fromUtf8(c.mask)),
                  Native(c.caption))
            << c.intent;
}

TEST(SourceEntries, AddingTheSameFileOrFolderAgainLeavesTheListUnchanged) {
    // With WithSeparator a folder caption ends in a separator, so "/a" and "/a/" give the same
    // caption and the second add counts as a duplicate.
    TQVXSourceEntries entries(TQVXFolderCaption::WithSeparator);
    // AddFiles returns the indexes of the entries it added, counted from the current end of the
    // list.
    EXPECT_EQ(entries.AddFiles({"/a/x.txt", "/a/y.txt"}), (QList<int>{0, 1}));
    // Only z is new after x and y, so it gets index 2; duplicates inside one call are skipped
    // without a gap in the numbering.
    EXPECT_EQ(entries.AddFiles({"/a/y.txt", "/a/z.txt", "/a/x.txt"}), (QList<int>{2})) << "only z is new";
    EXPECT_TRUE(entries.AddFolder("/a", false, QString()));
    EXPECT_FALSE(entries.AddFolder("/a/", false, QString())) << "the same caption";
    EXPECT_TRUE(entries.AddFolder("/a", true, "*.ini")) << "a masked folder is another entry";
    EXPECT_FALSE(entries.AddFolder("/a/", true, "*.ini"));
    // Captions compare with case, as the list has always done.
    EXPECT_EQ(entries.AddFiles({"/a/X.txt"}), (QList<int>{5}));
    // Six entries in order: x, y, z, the folder /a/, the masked folder, then X.
    ASSERT_EQ(entries.Count(), 6);
    EXPECT_EQ(entries.Items()[3].Caption, Native("/a/"));
    EXPECT_EQ(entries.Items()[3].Path, Native("/a")) << "the folder without its separator";
    EXPECT_EQ(entries.Items()[4].Mask, "*.ini");
    // ImageIndex is 0 for a file entry and 1 for a folder entry, as entries 0 and 3 show.
    EXPECT_EQ(entries.Items()[0].ImageIndex(), 0);
    EXPECT_EQ(entries.Items()[3].ImageIndex(), 1);

    // Neither 7 (past Count) nor -1 is a valid index, so both calls must leave all six entries.
    entries.Remove(7);
    entries.Remove(-1);
    EXPECT_EQ(entries.Count(), 6) << "an index outside the list removes nothing";
    // Removing index 0 shifts later entries down: y moves from 1 to 0, and IndexOf finds it by its
    // native caption.
    entries.Remove(0);
    EXPECT_EQ(entries.IndexOf(Native("/a/x.txt")), -1);
    EXPECT_EQ(entries.IndexOf(Native("/a/y.txt")), 0);
}

TEST(SourceEntries, AChoiceAddsItsFilesOrItsFolder) {
    TQVXSourceEntries entries(TQVXFolderCaption::AsChosen);
    // With Folders false only Files is used; Folder and UseMask are ignored, as the "/ignored"
    // folder shows.
    TQVXSourceChoice files{.Folders = false, .Files = {"/a/x.txt"}, .Folder = "/ignored", .UseMask = true};
    EXPECT_EQ(entries.Add(files), (QList<int>{0}));
    // With Folders true only Folder is added; the listed file is ignored.
    TQVXSourceChoice folder{.Folders = true, .Files = {"/a/ignored.txt"}, .Folder = "/b", .UseMask = false};
    EXPECT_EQ(entries.Add(folder), (QList<int>{1}));
    EXPECT_EQ(entries.Add(folder), QList<int>()) << "listed already";
    EXPECT_EQ(entries.Add({.Folders = true, .Folder = ""}), QList<int>()) << "no folder, no entry";
    ASSERT_EQ(entries.Count(), 2);
    // AsChosen keeps the folder as typed, so "/b" gets no trailing separator.
    EXPECT_EQ(entries.Items()[1].Caption, Native("/b"));
    EXPECT_TRUE(entries.Items()[1].IsFolder());
}

TEST(SourceEntries, PickedFileNamesReadBackFromTheirLine) {
    const QStringList cases[] = {
        {},
        {"/a/one.txt"},
        {"/a/one.txt", "/a/two words.txt"},
        {"/x/a", "/x/b", "/x/c"},
    };
    // Each list, including the empty one and a name with a space, must come back unchanged after
    // JoinFileNames then SplitFileNames.
    for (const QStringList &files : cases)
        EXPECT_EQ(SplitFileNames(JoinFileNames(files)), files) << JoinFileNames(files).toStdString();
    EXPECT_EQ(JoinFileNames({"/a/one.txt"}), "/a/one.txt") << "one name is shown bare";
    // Spaces around a single unquoted name are trimmed while the inner space is kept, so a
    // hand-typed path with a space stays one name.
    EXPECT_EQ(SplitFileNames("  /typed/by hand.txt "), QStringList{"/typed/by hand.txt"});
    EXPECT_EQ(SplitFileNames("\"/a\" \"/b"), (QStringList{"/a", "/b"})) << "an unclosed quote ends the last name";
}

} // namespace
