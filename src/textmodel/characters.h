#pragma once

#include <QByteArrayView>

namespace textview {

// Word classes for double-click selection and word-wise moves. A word is a run of one class:
// Latin letters, digits and underscores; double-byte letters and digits (Chinese characters);
// punctuation and symbols of either width, bytes outside the code page among them; or blanks
// and control bytes.
enum class CharClass { Blank, Latin, DoubleByteWord, Punctuation };
CharClass classOf(QByteArrayView line, int offset);

// The start of the character that holds byte `offset` of `line`, or `offset` itself when a
// character starts there. Looks back only over the run of lead-range bytes before the offset.
int charStartAtOrBefore(QByteArrayView line, int offset);

} // namespace textview
