<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>HueReport</name>
    <message numerus="yes">
        <source>%n bytes after the last whole block</source>
        <translation>
            <numerusform>%n byte after the last whole block</numerusform>
            <numerusform>%n bytes after the last whole block</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the lightness range is too narrow for 32 colours: %n steps share a colour</source>
        <translation>
            <numerusform>the lightness range is too narrow for 32 colours: %n step shares a colour</numerusform>
            <numerusform>the lightness range is too narrow for 32 colours: %n steps share a colour</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaletteExchange</name>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation>
            <numerusform>%Ln colour</numerusform>
            <numerusform>%Ln colours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln name(s)</source>
        <translation>
            <numerusform>%Ln name</numerusform>
            <numerusform>%Ln names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s) was/were fully transparent</source>
        <translation>
            <numerusform>%Ln colour was fully transparent</numerusform>
            <numerusform>%Ln colours were fully transparent</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaletteFormats</name>
    <message numerus="yes">
        <source>%Ln fit(s)</source>
        <translation>
            <numerusform>%Ln fits</numerusform>
            <numerusform>%Ln fit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation>
            <numerusform>%Ln colour</numerusform>
            <numerusform>%Ln colours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProblemText</name>
    <message numerus="yes">
        <source>hue %1 is an exact copy of hue %2 and %Ln other(s)</source>
        <translation>
            <numerusform>hue %1 is an exact copy of hue %2 and %Ln other</numerusform>
            <numerusform>hue %1 is an exact copy of hue %2 and %Ln others</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>hue %1 is a near-copy of hue %2 and %Ln other(s)</source>
        <translation>
            <numerusform>hue %1 is a near-copy of hue %2 and %Ln other</numerusform>
            <numerusform>hue %1 is a near-copy of hue %2 and %Ln others</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) are exact copies of each other: hues %1</source>
        <translation>
            <numerusform>%Ln hue has no exact copies: hue %1</numerusform>
            <numerusform>%Ln hues are exact copies of each other: hues %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) are near-copies of each other: hues %1</source>
        <translation>
            <numerusform>%Ln hue has no near-copies: hue %1</numerusform>
            <numerusform>%Ln hues are near-copies of each other: hues %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>THueClipboard</name>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation>
            <numerusform>%Ln colour</numerusform>
            <numerusform>%Ln colours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TintCli</name>
    <message numerus="yes">
        <source>%1 of %n hues changed</source>
        <translation>
            <numerusform>%1 of %n hue changed</numerusform>
            <numerusform>%1 of %n hues changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 is not one of the %n hues 0-%2</source>
        <translation>
            <numerusform>%1 is not one of the %n hues 0-%2</numerusform>
            <numerusform>%1 is not one of the %n hues 0-%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>--hues %1 is not a range of the %n hues 0-%2</source>
        <translation>
            <numerusform>--hues %1 is not a range of the %n hues 0-%2</numerusform>
            <numerusform>--hues %1 is not a range of the %n hues 0-%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 hues in %n block(s)</source>
        <translation>
            <numerusform>%1 hues in %n block</numerusform>
            <numerusform>%1 hues in %n blocks</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TExchangeCommands</name>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation>
            <numerusform>%Ln hue</numerusform>
            <numerusform>%Ln hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) copied</source>
        <translation>
            <numerusform>%Ln hue copied</numerusform>
            <numerusform>%Ln hues copied</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cut %Ln Hue(s)</source>
        <translation>
            <numerusform>Cut %Ln Hue</numerusform>
            <numerusform>Cut %Ln Hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) cut</source>
        <translation>
            <numerusform>%Ln hue cut</numerusform>
            <numerusform>%Ln hues cut</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste %Ln Hue(s)</source>
        <translation>
            <numerusform>Paste %Ln Hue</numerusform>
            <numerusform>Paste %Ln Hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln name(s) cut to 20 characters</source>
        <translation>
            <numerusform>%Ln name cut to 20 characters</numerusform>
            <numerusform>%Ln names cut to 20 characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) pasted</source>
        <translation>
            <numerusform>%Ln hue pasted</numerusform>
            <numerusform>%Ln hues pasted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&amp;All %Ln Hue(s)</source>
        <translation>
            <numerusform>&amp;All %Ln Hue</numerusform>
            <numerusform>&amp;All %Ln Hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln block(s) of 8 hues</source>
        <translation>
            <numerusform>%Ln block of 8 hues</numerusform>
            <numerusform>%Ln blocks of 8 hues</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TFileCommands</name>
    <message numerus="yes">
        <source>%Ln step(s)</source>
        <translation>
            <numerusform>%Ln step</numerusform>
            <numerusform>%Ln steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>an untitled table of %Ln hue(s)</source>
        <translation>
            <numerusform>an untitled table of %Ln hue</numerusform>
            <numerusform>an untitled table of %Ln hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln byte(s) after the last whole block is/are kept as it is/they are</source>
        <translation>
            <numerusform>%Ln byte after the last whole block is kept as it is</numerusform>
            <numerusform>%Ln bytes after the last whole block are kept as they are</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TFixCommands</name>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation>
            <numerusform>%Ln hue</numerusform>
            <numerusform>%Ln hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln Hue(s)</source>
        <translation>
            <numerusform>%1: %Ln Hue</numerusform>
            <numerusform>%1: %Ln Hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hue(s) changed</source>
        <translation>
            <numerusform>%1: %Ln hue changed</numerusform>
            <numerusform>%1: %Ln hues changed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::THueDocument</name>
    <message numerus="yes">
        <source>Append %Ln Hue(s)</source>
        <translation>
            <numerusform>Append %Ln Hue</numerusform>
            <numerusform>Append %Ln Hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove Last %Ln Hue(s)</source>
        <translation>
            <numerusform>Remove Last %Ln Hue</numerusform>
            <numerusform>Remove Last %Ln Hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation>
            <numerusform>%Ln hue</numerusform>
            <numerusform>%Ln hues</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TTableCommands</name>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation>
            <numerusform>%Ln hue</numerusform>
            <numerusform>%Ln hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln block(s)</source>
        <translation>
            <numerusform>%Ln block</numerusform>
            <numerusform>%Ln blocks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %Ln Hue(s)</source>
        <translation>
            <numerusform>Clear %Ln Hue</numerusform>
            <numerusform>Clear %Ln Hues</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TdlgFit</name>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation>
            <numerusform>%Ln colour</numerusform>
            <numerusform>%Ln colours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>fills %Ln hue(s)</source>
        <translation>
            <numerusform>fills %Ln hue</numerusform>
            <numerusform>fills %Ln hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation>
            <numerusform>and %Ln more</numerusform>
            <numerusform>and %Ln more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TdlgRamp</name>
    <message numerus="yes">
        <source>%Ln step(s) share(s) a colour</source>
        <translation>
            <numerusform>%Ln step shares a colour</numerusform>
            <numerusform>%Ln steps share a colour</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TfrmProblems</name>
    <message numerus="yes">
        <source>%Ln problem(s)</source>
        <translation>
            <numerusform>%Ln problem</numerusform>
            <numerusform>%Ln problems</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation>
            <numerusform>%Ln hue</numerusform>
            <numerusform>%Ln hues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 of %Ln problem(s) shown</source>
        <translation>
            <numerusform>%L1 of %Ln problem shown</numerusform>
            <numerusform>%L1 of %Ln problems shown</numerusform>
        </translation>
    </message>
</context>
</TS>
