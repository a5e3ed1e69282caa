#include "find/search.h"

namespace find {

struct AnthologyIndex::Entry {
};

Query::Query(QByteArrayView) {}

void foldLine(QByteArrayView, FoldedLine &out)
{
    out = {};
}

bool foldsTraditional()
{
    return false;
}

std::vector<LineHit> hitsInLine(QByteArrayView, int, const Query &)
{
    return {};
}

std::vector<LineHit> hitsInDocument(const textview::TextDocument &, const Query &)
{
    return {};
}

std::optional<LineHit> nextHit(const textview::TextDocument &, const Query &, textview::TextPos,
                               bool, bool *wrapped)
{
    if (wrapped)
        *wrapped = false;
    return std::nullopt;
}

std::vector<PoemTitle> poemTitles(const textview::TextDocument &)
{
    return {};
}

AnthologyIndex::AnthologyIndex() = default;
AnthologyIndex::~AnthologyIndex() = default;
AnthologyIndex::AnthologyIndex(AnthologyIndex &&) noexcept = default;
AnthologyIndex &AnthologyIndex::operator=(AnthologyIndex &&) noexcept = default;

int AnthologyIndex::load(int)
{
    m_loaded = true;
    return 0;
}

bool AnthologyIndex::loaded() const
{
    return m_loaded;
}

std::vector<AnthologyHit> AnthologyIndex::search(const Query &, int, int *total) const
{
    if (total)
        *total = 0;
    return {};
}

} // namespace find
