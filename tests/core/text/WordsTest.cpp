// Word routines (Linux forms of the paths).
#include "text/Words.h"
#include "JobsTestUtil.h"
#include "text/QWords.h"

#include <gtest/gtest.h>

namespace {

// Words are numbered from 1, and separators that lead or follow each other make no empty words:
// word 2 of "a,,b" is "b", and word 1 of ",a" is "a". A number outside the range gives an empty
// string, not an error.
TEST(Words, ExtractWordTable) {
    struct Row {
        const char* text;
        int n;
        char d;
        const char* expected;
    } rows[] = {
        {"a,,b", 2, ',', "b"},
        {",a", 1, ',', "a"},
        {"a,", 2, ',', ""},
        {"a,b,c", 3, ',', "c"},
        {"a,b,c", 4, ',', ""}, // n beyond the number of words
        {"a,b,c", 0, ',', ""}, // n = 0
        {"a,b,c", -1, ',', ""},
        {"", 1, ',', ""}, // empty text
        {",,,", 1, ',', ""},
        {"/home/a/clip.avi", 1, '/', "home"},
        {"/home/a/clip.avi", 3, '/', "clip.avi"},
        {"12-44100-96- -Stereo", 4, '-', " "},
        {"12-44100-96- -Stereo", 5, '-', "Stereo"},
        {"3;0;/media/dvd/VTS_01", 3, ';', "/media/dvd/VTS_01"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::ExtractWord(std::string_view(r.text), r.n, r.d), r.expected)
            << "ExtractWord(\"" << r.text << "\", " << r.n << ")";
}

// A text that is not empty counts as its separators plus one, so "a,,b" gives 3 although
// ExtractWord finds two words in it. A loop up to this count must expect empty words at its end.
TEST(Words, CountWordsTable) {
    struct Row {
        const char* text;
        char d;
        int expected;
    } rows[] = {
        {"", ',', 0},         {"a", ',', 1},      {"a,b", ',', 2},
        {"a,,b", ',', 3},     {",a", ',', 2},     {"a,", ',', 2},
        {"/home/a/", '/', 4}, {"1;2;/x", ';', 3}, {"/home/a/clip.avi", '/', 4},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::CountWords(std::string_view(r.text), r.d), r.expected)
            << "CountWords(\"" << r.text << "\")";
}

// The result never ends in a slash. One slash at the end of the path is passed over first, so
// "/home/a/" and "/home/a" both give "/home".
TEST(Words, ReducePathTable) {
    struct Row {
        const char* path;
        const char* expected;
    } rows[] = {
        {"/home/a/clip.avi", "/home/a"},
        {"/clip.avi", ""}, // a file in the root: ReducePath(p) +
                           // "/" + name stays right
        {"/home/a/", "/home"},
        {"/home/a", "/home"},
        {"/", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::ReducePath(std::string_view(r.path)), r.expected)
            << "ReducePath(\"" << r.path << "\")";
}

// The accented letters take two bytes each in UTF-8, and the semicolon must stay inside word 2
// because the separator is the comma.
TEST(Words, QStringFormsSplitUtf8AsCharacters) {
    EXPECT_EQ(vd::ExtractWord(QString::fromUtf8("é,à;ç,ü"), 2, ','), QString::fromUtf8("à;ç"));
    EXPECT_EQ(vd::ReducePath(QString::fromUtf8("/home/ann/Vidéos/clip.avi")),
              QString::fromUtf8("/home/ann/Vidéos"));
}

} // namespace
