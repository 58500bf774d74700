// A substring index for the search box: each entry is filed under every suffix of its lower-cased search
// text, so a query finds the entries whose text contains it anywhere. Lower-casing is ASCII only (the C
// locale's), so other bytes match exactly. Texts longer than kLongTextBytes are kept in a plain list and
// scanned instead, so that no text makes the index grow with the square of its length. Indexes are registered
// process-wide while they live. Message thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RefCounter.h"

namespace Veltra {

class SearchIndexEntry : public RefCounter {
public:
    explicit SearchIndexEntry(std::string searchText) : searchText_(std::move(searchText)) {}
    ~SearchIndexEntry() override = default;

    const std::string& searchText() const { return searchText_; }
    virtual std::string displayText() const = 0;
    virtual void activate() = 0;

private:
    std::string searchText_;
};

// Orders entries by their search texts compared byte by byte as signed characters (bytes above 127 first,
// then upper-case before lower-case ASCII); entries with equal texts are equivalent.
struct SearchTextOrder {
    bool operator()(const RefPtr<SearchIndexEntry>& a, const RefPtr<SearchIndexEntry>& b) const;
};
using SearchResultSet = std::set<RefPtr<SearchIndexEntry>, SearchTextOrder>;

class SearchIndex {
public:
    static constexpr size_t kLongTextBytes = 256;

    SearchIndex() = default;
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Files the entry under its present search text; an entry already indexed or with an empty text is not
    // filed again.
    void add(const RefPtr<SearchIndexEntry>& entry);
    // Takes the entry out under the text it was added with, leaving no suffix of it behind.
    void remove(const RefPtr<SearchIndexEntry>& entry);
    void clear();
    // Adds every entry whose search text contains the query (case-insensitive for ASCII) to the caller's set;
    // an entry whose text equals one already there is not added. An empty query adds nothing.
    void search(const std::string& query, SearchResultSet& results) const;
    // The same entries, each once, whatever their texts.
    std::vector<RefPtr<SearchIndexEntry>> find(const std::string& query) const;

    size_t suffixCount() const { return bySuffix_.size(); }
    size_t entryCount() const { return indexed_.size(); }

private:
    template <typename Visit>
    void forEachMatch(const std::string& query, Visit&& visit) const;

    // Every indexed entry with its lower-cased text; the suffix keys point into these texts.
    std::map<const SearchIndexEntry*, std::pair<RefPtr<SearchIndexEntry>, std::string>> indexed_;
    // (suffix, entry) pairs: a query's matches are one range, and removing one pair costs a lookup even when
    // thousands of entries share the suffix.
    std::set<std::pair<std::string_view, SearchIndexEntry*>> bySuffix_;
    // The entries with texts over kLongTextBytes (in indexed_ as well), matched by a scan.
    std::set<const SearchIndexEntry*> longEntries_;
};

// ASCII upper-case letters to lower case; every other byte as it is.
std::string asciiLowerCase(std::string_view text);

SearchIndex* createSearchIndex();
void destroySearchIndex(SearchIndex* index);
// The indexes alive now.
std::vector<SearchIndex*> allSearchIndexes();

}  // namespace Veltra
