#pragma once

#include "gbk/codec.h"
#include "textmodel/lineunitslayout.h"
#include "textmodel/textdocument.h"
#include "textview/viewcontroller.h"

#include <QByteArrayView>

#include <algorithm>

// Places on the units of a layout, rows or columns alike: every byte takes the same length
// along a unit, and a place at a wrap may show at the end of the unit before it.
namespace textview {

// The unit that shows `place`: the one that holds its position, or the one before when the
// place stands at the end of that unit, at a wrap.
template <typename Breaker>
int unitShowing(const LineUnitsLayout<Breaker> &units, const UnitPlace &place)
{
    const TextPos pos = place.pos;
    int unit = units.unitOfPosition(pos.line, pos.offset);
    if (place.atUnitEnd && unit > units.firstUnitOfLine(pos.line) &&
        units.unit(unit).start == pos.offset)
        --unit;
    return unit;
}

// The character boundary of `unit` nearest to `along` pixels from its start, every byte
// `pixelsPerByte` long: a point on either half of a character goes to that side of it. The end
// of a unit that a wrap ends is a place at the unit's end.
template <typename Breaker>
UnitPlace placeAlongUnit(const LineUnitsLayout<Breaker> &units, const TextDocument &document,
                         int unit, int along, int pixelsPerByte)
{
    const LineUnit span = units.unit(unit);
    const QByteArrayView line = document.line(span.line);
    int offset = span.start;
    while (offset < span.end) {
        const int length = std::min(gbk::charLength(line, offset), span.end - offset);
        const int before = (offset - span.start) * pixelsPerByte;
        if (2 * along < 2 * before + length * pixelsPerByte)
            break;
        offset += length;
    }
    const bool lastOfLine =
        unit + 1 == units.unitCount() || units.lineOfUnit(unit + 1) != span.line;
    return {{span.line, offset}, offset == span.end && !lastOfLine && offset > span.start};
}

// Pixels from the start of the unit that shows `place` to it.
template <typename Breaker>
int alongUnit(const LineUnitsLayout<Breaker> &units, const UnitPlace &place, int pixelsPerByte)
{
    if (units.unitCount() == 0)
        return 0;
    return (place.pos.offset - units.unit(unitShowing(units, place)).start) * pixelsPerByte;
}

// The units of a layout, every byte `pixelsPerByte` long along them.
template <typename Breaker> class LayoutUnits final : public UnitGeometry {
public:
    LayoutUnits(const LineUnitsLayout<Breaker> &units, const TextDocument &document,
                const int &pixelsPerByte)
        : m_units(units), m_document(document), m_pixelsPerByte(pixelsPerByte)
    {}
    int unitCount() const override { return m_units.unitCount(); }
    int unitOf(const UnitPlace &place) const override { return unitShowing(m_units, place); }
    UnitPlace placeAlong(int unit, int along) const override
    {
        return placeAlongUnit(m_units, m_document, unit, along, m_pixelsPerByte);
    }
    int alongOf(const UnitPlace &place) const override
    {
        return alongUnit(m_units, place, m_pixelsPerByte);
    }

private:
    const LineUnitsLayout<Breaker> &m_units;
    const TextDocument &m_document;
    const int &m_pixelsPerByte;
};

} // namespace textview
