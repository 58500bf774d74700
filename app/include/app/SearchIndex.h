// A substring index for the search box: each entry is filed under every suffix of its lower-cased search
// text, so a query finds the entries whose text contains it anywhere. Indexes are registered process-wide
// while they live.
#pragma once

#include <map>
#include <string>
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

class SearchIndex {
public:
    void add(const RefPtr<SearchIndexEntry>& entry);
    void remove(const RefPtr<SearchIndexEntry>& entry);
    // The entries whose search text contains the query (case-insensitive), each once, in text order.
    std::vector<RefPtr<SearchIndexEntry>> find(const std::string& query) const;
    size_t suffixCount() const { return bySuffix_.size(); }

private:
    std::multimap<std::string, RefPtr<SearchIndexEntry>> bySuffix_;
};

SearchIndex* createSearchIndex();
void destroySearchIndex(SearchIndex* index);
// The indexes alive now.
std::vector<SearchIndex*> allSearchIndexes();

}  // namespace Veltra
