#include "huefile/Cp1252.h"

#include <gtest/gtest.h>

using namespace tint;

TEST(Cp1252, DecodesTheWesternPunctuationBlock)
{
    EXPECT_EQ(DecodeCp1252("\x80\x85\x99\x9f"), QString::fromUtf8("\u20ac\u2026\u2122\u0178"));
    // Bytes the code page leaves undefined stand for the C1 control of the same value.
    EXPECT_EQ(DecodeCp1252("\x81\x8d\x8f\x90\x9d"), QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d"));
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1252(text), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // C1 controls that cp1252 uses for printable characters, and characters beyond Latin-1.
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("\u0080\u0099\u0100\U0001F600x")), QByteArray("????x"));
}
