// The search index: substring matches against a brute-force scan over random names (ASCII, UTF-8 and long
// texts), ASCII-only case folding, merging into an ordered result set, removal leaving nothing behind and
// clearing.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/SearchIndex.h"

namespace {

using namespace Veltra;

class NamedEntry : public SearchIndexEntry {
public:
    explicit NamedEntry(std::string text) : SearchIndexEntry(std::move(text)) {}
    std::string displayText() const override { return searchText(); }
    void activate() override {}
};

RefPtr<SearchIndexEntry> entry(const std::string& text) { return makeRef<NamedEntry>(text); }

// The brute force's own folding, independent of the index's.
std::string foldAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

std::set<const SearchIndexEntry*> identities(const std::vector<RefPtr<SearchIndexEntry>>& entries) {
    std::set<const SearchIndexEntry*> result;
    for (const auto& e : entries) result.insert(e.get());
    return result;
}

// Names from a small alphabet so that queries hit often: letters of both cases, digits, blanks, the two bytes
// of "é" and of "Ж", and now and then a text past the long-text limit.
std::string randomName(std::mt19937& random, size_t length) {
    static const std::vector<std::string> pieces{"a", "B", "c", "D", "e", "x", "Y", "1", " ", "_", "\xC3\xA9",
                                                 "\xD0\x96", "ab", "AB", "f", "G", "h", "I", "j", "K", "l", "m"};
    std::string text;
    while (text.size() < length) text += pieces[random() % pieces.size()];
    return text;
}

TEST(SearchIndex, MatchesABruteForceScanAndEmptiesCompletely) {
    std::mt19937 random(93);
    SearchIndex index;
    std::vector<RefPtr<SearchIndexEntry>> entries;
    for (int i = 0; i < 5000; ++i) {
        const size_t length = i % 50 == 0 ? 257 + random() % 200 : 1 + random() % 12;
        entries.push_back(entry(randomName(random, length)));
        index.add(entries.back());
    }
    index.add(entries.front());  // a second add files nothing twice
    EXPECT_EQ(index.entryCount(), entries.size());

    // The brute force: every text lower-cased once, the query searched in each.
    std::vector<std::string> lowered;
    for (const auto& e : entries) lowered.push_back(foldAscii(e->searchText()));
    for (int q = 0; q < 500; ++q) {
        const std::string query = randomName(random, 2 + random() % 4);
        const std::string key = foldAscii(query);
        std::set<const SearchIndexEntry*> expected;
        for (size_t i = 0; i < entries.size(); ++i)
            if (lowered[i].find(key) != std::string::npos) expected.insert(entries[i].get());
        ASSERT_EQ(identities(index.find(query)), expected) << "query '" << query << "'";

        SearchResultSet results;
        index.search(query, results);
        std::set<std::string> expectedTexts;
        for (const SearchIndexEntry* e : expected) expectedTexts.insert(e->searchText());
        std::set<std::string> texts;
        for (const auto& e : results) texts.insert(e->searchText());
        ASSERT_EQ(texts, expectedTexts) << "query '" << query << "'";
    }

    for (const auto& e : entries) index.remove(e);
    EXPECT_EQ(index.suffixCount(), 0u);
    EXPECT_EQ(index.entryCount(), 0u);
    EXPECT_TRUE(index.find("a").empty());
}

TEST(SearchIndex, FoldsOnlyAsciiCase) {
    SearchIndex index;
    const auto diffuse = entry("Diffuse");
    const auto accent = entry("\xC3\x89t\xC3\xA9");  // "Été"
    index.add(diffuse);
    index.add(accent);
    for (const char* query : {"fus", "FUS", "diffuse"}) EXPECT_EQ(index.find(query).size(), 1u) << query;
    EXPECT_TRUE(index.find("x").empty());
    EXPECT_TRUE(index.find("").empty());
    EXPECT_EQ(index.find("T\xC3\xA9").size(), 1u) << "ASCII folds around other bytes";
    EXPECT_TRUE(index.find("\xC3\xA9t\xC3\xA9").empty()) << "é does not match É";
}

TEST(SearchIndex, ResultSetsMergeByTextWithHighBytesFirst) {
    SearchIndex first, second;
    const auto lower = entry("alpha"), upper = entry("Alpha"), high = entry("\xC3\xA0lpha"), twin = entry("alpha");
    first.add(lower);
    first.add(high);
    second.add(upper);
    second.add(twin);
    SearchResultSet results;
    first.search("lph", results);
    second.search("lph", results);
    std::vector<std::string> texts;
    for (const auto& e : results) texts.push_back(e->searchText());
    EXPECT_EQ(texts, (std::vector<std::string>{"\xC3\xA0lpha", "Alpha", "alpha"}));
    EXPECT_EQ(results.find(twin)->get(), lower.get()) << "the first entry of a text stays";
    EXPECT_EQ(second.find("alpha").size(), 2u) << "both entries of one text stay in the index";
}

TEST(SearchIndex, ClearForgetsEverythingAndTakesNewEntries) {
    SearchIndex index;
    index.add(entry("one"));
    index.add(entry(std::string(300, 'o')));
    index.clear();
    EXPECT_EQ(index.suffixCount(), 0u);
    EXPECT_TRUE(index.find("o").empty());
    index.add(entry("two"));
    EXPECT_EQ(index.find("w").size(), 1u);
}

}  // namespace
