<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>Color15bit</name>
    <message>
        <source>No maximum specified in RGBToHue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>finish the command</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileKind</name>
    <message>
        <source>a PNG picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a JPEG picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a GIF picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a BMP picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a TIFF picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a WebP picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a PNM picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1: it is not a hue file, a palette or a picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2, not a hue file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HueChecker</name>
    <message>
        <source>Hue %1 cannot take the lightness of hue %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 cannot be fixed: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HueRamp</name>
    <message>
        <source>&quot;%1&quot; cannot be stored in a hue name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hue name holds at most %1 characters: &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 is past the end of %2, which holds no hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 is past the end of %2, whose %3 hues are 0-%4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HueReport</name>
    <message>
        <source>hue %1: a colour uses bit 15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hues %1-%2: colours use bit 15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: the name has no NUL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hues %1-%2: the names have no NUL</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n bytes after the last whole block</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>hue %1: colours %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: name %2 -&gt; %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: colours %2; name %3 -&gt; %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bytes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blocks: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hues: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bytes after the last whole block: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hues whose colours use bit 15: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>names without a NUL: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: colour %2 at OKLab distance %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: total OKLab distance %2 over the 32 colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bytes %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>length %1 -&gt; %2 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1 only in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hues %1-%2 only in %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ramp written into hue %1, the base colour at index %2; total OKLab distance %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>the lightness range is too narrow for 32 colours: %n steps share a colour</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaletteExchange</name>
    <message>
        <source>GIMP palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JASC palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hex list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palette image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swatch sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A swatch sheet cannot be imported; import its palette image instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot tell the format of %1: it ends neither in .gpl, .pal, .hex nor .png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hues %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fitted into %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 imported into %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hues from hue %2 do not fit: the table has %3 hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fitted into %2 (%3); %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 imported into %3; %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln name(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s) was/were fully transparent</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaletteFit</name>
    <message>
        <source>One ramp per colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PaletteFormats</name>
    <message>
        <source>%1, line %2: not a colour: &quot;%3&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, line %2: expected &quot;%3&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no colours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, line %2: expected the colour count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, line 3: the count says %2 colours but the file holds %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds %2 hues, but the table ends before hue %3: it has %4 hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds %2 hues, but only %3 from hue %4 to the end of the table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds %2, which is not a whole number of hues of 32; fit them as ramps, stretch or place</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln fit(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PaletteImage</name>
    <message>
        <source>There are no hues to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory to make a PNG image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A PNG image holds 1 to %1 rows, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot make the PNG image: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory to read %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged: its pixels are not of a known kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ends early: the PNG image is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A palette image holds at most %1 hues, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a PNG image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2 pixels wide; a palette image is 32 pixels wide, one per colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A swatch sheet shows at most %1 hues, not %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>Cannot read picture %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is %1; at most %2 are read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the picture is %1 x %2 pixels; at most %3 megapixels (%4) are read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a vector drawing (%1), and only raster pictures are read, such as PNG, JPEG, GIF, BMP, TIFF, WebP and PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no hues to colour the picture with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sheet of %1 hues of a picture %2 pixels wide would be %3 pixels wide, more than the %4 one picture can be</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sheet of %1 x %2 pixels is too large for the memory there is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a PNG picture is at most %2 pixels wide and high, and this one is %3 x %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureRamp</name>
    <message>
        <source>The colours along the line grow lighter and darker again, so no ramp snapped along them keeps its lightness from falling; draw the line without Shift to take them as they are</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProblemText</name>
    <message>
        <source>hue %1: colours %2 are one colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: the lightness runs backwards over colours %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1: a jump over colours %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1 is an exact copy of hue %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1 is a near-copy of hue %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>hue %1 is an exact copy of hue %2 and %Ln other(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>hue %1 is a near-copy of hue %2 and %Ln other(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) are exact copies of each other: hues %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) are near-copies of each other: hues %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MUL Files (*.mul)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenColor</name>
    <message>
        <source>This platform does not let programs read the screen.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEditJournal</name>
    <message>
        <source>Cannot write the journal %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its lock cannot be made in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEditorCommandLine</name>
    <message>
        <source>no display found; the editor needs a graphical session (X11 or Wayland, or Xvfb)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editor for hue files: tables of named 32-colour ramps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hue file to open, as File, Open would.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one FILE at most (try &apos;tintbench --help&apos;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (try &apos;tintbench --help&apos;)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFileAccess</name>
    <message>
        <source>no file has this name: its U+FFFD stands in for bytes that are not valid text, so the name cannot reach the file; rename the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk may be full: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file %1: it ended after %2 of %3 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is the same file as %1, which it would replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 may be written by others</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has been replaced since an earlier save of it was interrupted; its old contents stay in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the copy of the old file, %1, cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no copy of the old file can be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no copy of the old file can be made in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; the old content could not be put back, and a copy of it is in %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>THueClipboard</name>
    <message>
        <source>Line %1 of the pasted text: &quot;%2&quot; is not a #RRGGBB colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the pasted text: &quot;%2&quot; is not a colour word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the pasted text: a hue name cannot hold &quot;%2&quot; (U+%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the pasted text: a hue name cannot hold the bytes &quot;%2&quot;, which are not UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the pasted text has %2, not %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard&apos;s hues are damaged: %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard holds no hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>THueTable</name>
    <message>
        <source>Not enough memory for a table of %1 blocks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1: %2 of %3 bytes written (%4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory to load file %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TInterruptedSave</name>
    <message>
        <source>no folder for a copy of the old file can be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no lock for the copy of the old file can be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another save of it is in progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no lock for the copy of the old file can be taken: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no record of the copy of the old file can be made in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A save of %1 is in progress.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An earlier save of %1 was interrupted on %2; the file has since been replaced by another. Its contents before that save are in %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An earlier save of %1 was interrupted on %2; the file has since been removed. Its contents before that save are in %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An earlier save of %1 was interrupted on %2; the file may hold part of each version. Its contents before that save are in %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot restore %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file has since been replaced by another; the copy is in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file has since been removed; the copy is in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a save of it is in progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the copy %1 no longer holds the bytes on record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the copy %1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot discard the copy of %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRamp</name>
    <message>
        <source>The dark end&apos;s lightness %1 is not within 0 to 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The light end&apos;s lightness %1 is not within 0 to 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The dark end&apos;s lightness %1 is not below the light end&apos;s %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hue shift %1 is not within 0 to 180 degrees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No choice of colours keeps the lightness from falling</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TintCli</name>
    <message>
        <source>inspect %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>compare %1 with %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>export the hues of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import %2 into %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>make a ramp in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fix the hues of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>colour the picture %2 with the hues of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recover %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stdout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--kinds takes bytes-after-last-block, bit-15, name-without-nul, collapsed, reversed, jump or near-copy, separated by commas, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format %1 contradicts the suffix of %2, which names %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot tell the format of %1: give --format or a name ending in .gpl, .pal, .hex or .png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no hues to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-o - writes the text formats only; give a file for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--fit takes ramps, stretch or place, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--base takes #RRGGBB or a colour word such as 0x7C00, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--hues takes a number of hues from 1 to %1, not &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--match-lightness %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n hues changed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 holds no hues to colour the picture with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>apply writes a PNG file, not stdout: give a file name to -o, not -</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>find-colour takes #RRGGBB or a colour word such as 0x7C00, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot recover %1: no interrupted save of it is on record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is kept as it is; the copy of its contents before the interrupted save is removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds its contents from before the interrupted save again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run &apos;tintbench-cli recover %1&apos; to put them back, or &apos;tintbench-cli recover %1 --discard&apos; to keep the file as it is and remove the copy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run &apos;tintbench-cli recover %1 --discard&apos; to remove the copy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  check FILE [--kinds KIND,...] [--json]
                 the problems of info and of the ramps (collapsed, reversed,
                 jump, near-copy), one a line; exit status 1 when there are any
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  export FILE [--format gpl|pal|hex|png|sheet] [--hues A-B] -o OUT
                 writes hues to a palette file in the format that OUT&apos;s suffix
                 names, or --format for another name (-o - is stdout for gpl,
                 pal and hex)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  import FILE IN --at HUE [--fit ramps|stretch|place] [--grow] [-o OUT]
                 writes the hues of palette IN over FILE&apos;s from hue HUE, and saves
                 to OUT or FILE; every other byte stays as it was. --fit makes
                 hues of a palette that is not a whole number of hues of 32: a
                 ramp per colour, runs stretched over hues, or placed 32 a hue;
                 --grow appends the blocks the palette needs past the table&apos;s end
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ramp FILE --at HUE --base COLOUR [--dark L] [--light L] [--shift DEG]
       [--name NAME] [-o OUT] [--json]
                 makes a 32-colour ramp from COLOUR (#RRGGBB or a colour word
                 such as 0x7C00), snapped to the best 15-bit colours, writes it
                 into hue HUE and saves to OUT or FILE
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  fix FILE --hues A-B --even-lightness | --match-lightness HUE | --reverse
      [-o OUT]   fixes the ramps of hues A to B and saves to OUT or FILE
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  apply FILE --hue N PICTURE -o OUT.png
  apply FILE --sheet [--hues A-B] PICTURE -o OUT.png
                 PICTURE (a raster picture: PNG, JPEG, GIF, BMP, TIFF, WebP, PPM
                 and the like; vector drawings are refused) coloured by hue N,
                 grey level g shown in colour g div 8; --sheet puts the picture
                 coloured by each hue of A-B (default all) side by side, left to
                 right. OUT.png is a file: -o - is refused
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  find-colour FILE COLOUR [--top K] [--json]
                 the hues holding the colours nearest to COLOUR, best first
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  find-similar FILE HUE [--top K] [--json]
                 the hues whose whole ramps are nearest to hue HUE&apos;s
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  new OUT --hues N
                 writes a fresh table of N hues (rounded up to whole blocks of 8)
                 to OUT, black, unnamed and every other byte zero; OUT must not
                 exist yet
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  recover FILE [--discard]
                 after a save of FILE was interrupted, which every other command
                 then refuses to work on: puts back FILE&apos;s contents from before
                 that save, or with --discard keeps FILE as it is; either way the
                 copy kept in the cache folder goes
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue file tools for scripts and batch work.

Commands:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-B is a range of hue numbers from 0, both ends included, or one hue A. An
option that takes a value never takes an empty one.

Exit status: 0 success, 1 differs or has problems, 2 bad usage, a file that
cannot be read or written, or not enough memory for the work.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no command given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>run tintbench-cli</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export format: gpl, pal, hex, png or sheet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export hues A to B only (both included); new: the number of hues.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output file; - is stdout for the text formats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import onto the hues from this one on; the hue a ramp goes into.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ramp&apos;s base colour: #RRGGBB or a colour word.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OKLab lightness of the ramp&apos;s dark end (default 0.15).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OKLab lightness of the ramp&apos;s light end (default 0.95).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Degrees the ramp&apos;s hue turns at each end (default 20).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>deg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name of the hue the ramp goes into.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How import fits a palette that is not whole hues: ramps, stretch or place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import: append the blocks the palette needs past the table&apos;s end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The problems check looks for: bytes-after-last-block, bit-15, name-without-nul, collapsed, reversed, jump, near-copy (default all).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kind,...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fix: the nearest colours whose lightness runs strictly one way, the ends kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fix: take this hue&apos;s lightness at every index, keeping hue and chroma.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fix: reverse the order of the colours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many hues find-colour and find-similar list (default 10).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply: the hue the picture is coloured by.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply: the picture coloured by every hue of --hues, side by side.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recover: keep the file as it is, and remove the copy of its contents from before the save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>info, check, export, import, ramp, diff, fix, apply, find-colour, find-similar, new or recover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>command [arguments]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes a file name, and was given an empty one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes a value, and was given an empty one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 does not take --%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 takes a number, not &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--top takes a number of hues from 1 on, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;tintbench-cli --help&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: tintbench-cli %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes a hue number, not &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 holds no hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 is not one of the %n hues 0-%2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>--hues takes A or A-B with hue numbers from 0, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--hues %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>--hues %1 is not a range of the %n hues 0-%2</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>  info FILE [--json]
                 blocks, hues, bytes after the last whole block, hues whose
                 colours use bit 15, names without a NUL
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  diff A B [--json]
                 the hues and other bytes that differ; exit status 1 when they do
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results as JSON (info, check, diff, ramp, find-colour, find-similar).</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 hues in %n block(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TintError</name>
    <message>
        <source>Not enough memory to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TExchangeCommands</name>
    <message>
        <source>&amp;Import...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut Hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard holds no hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pasting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste Hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export every hue of the table, or hue %1 alone?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue &amp;%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>export the hues to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 exported to %2 (%3), saved in place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 exported to %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Palette files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>import %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fitting %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs hues up to %2, but a table holds at most %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs hue %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs hues %2 to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; the table ends at hue %2.
Append %3 at its end?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Append</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) copied</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cut %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) cut</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln name(s) cut to 20 characters</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s) pasted</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&amp;All %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln block(s) of 8 hues</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TFileCommands</name>
    <message>
        <source>%1, the last made %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;vert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the Hue file to open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has unsaved changes, kept when the editor ended without saving them (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has changed since these edits were made (%2). They can be applied to the file as it is now, in a new untitled table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Recover unsaved changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open as &amp;Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The editor ended without saving %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restoring %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the copy of the contents of %1 from before the interrupted save? It cannot be put back afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 changed while it was being read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds no whole hue block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has changed on disk since it was opened. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the file as it is now; the changes made here are lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revert to %1 as it is saved on disk? Your changes are lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Revert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>saved in place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select where to save the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to save your changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln step(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>an untitled table of %Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln byte(s) after the last whole block is/are kept as it is/they are</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TFileRouter</name>
    <message>
        <source>%1 is %2: open a hue file to import it into</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dropped picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is 32 pixels wide: it may be a palette image, one hue a row, or a picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import as a palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show as a picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TFindCommands</name>
    <message>
        <source>Find C&amp;olour...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Si&amp;milar Hues...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding the colour...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding hues like hue %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Pre&amp;vious</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Go to Hue...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no hue %1: the table holds hues 0 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to Hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue number (decimal, or hexadecimal after 0x):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find a hue whose name holds:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TFixCommands</name>
    <message>
        <source>Make Lightness Even</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Match Lightness of Hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Match Lightness of Hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each selected hue takes the stored colours nearest to it whose lightness runs strictly one way, its two end colours kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each selected hue takes the lightness of this hue at every step, keeping its own hue and chroma where the colours allow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colours of each selected hue run the other way round.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 is already as this makes it: nothing changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None of the %1 selected changes: each is already as this makes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of the %2 selected change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fi&amp;x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make Lightness &amp;Even...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Match Lightness of Hue...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reverse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: Hue %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not worked out: cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working out the fix for %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hue(s) changed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::THueDocument</name>
    <message>
        <source>open %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A table holds at least one block of %1 hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A table holds at most %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved changes of %1 are not kept for recovery: another Tintbench window has it open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved changes are not kept for recovery: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Append %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove Last %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::THueMatchList</name>
    <message>
        <source>Hue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::THuesGrid</name>
    <message>
        <source>Open a hue file with File &gt; Open, or drop one here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue %1 · swatch %2 · %3 · %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TProblemList</name>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TRecentFiles</name>
    <message>
        <source>&amp;%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TTableCommands</name>
    <message>
        <source>%1 in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appen&amp;d Hues...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Si&amp;ze...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of hues in the new table:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table holds %1, the most it can</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at the end: the table then holds %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append Hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of hues to append:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of hues in the table:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove hues %1 to %2 from the end of the table? That drops %3, all black and unnamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove hues %1 to %2 from the end of the table? That drops %3, %4 of them not black and unnamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln block(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %Ln Hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TdlgColorSelect</name>
    <message>
        <source>Color Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pick from &amp;Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pointer becomes a cross: click to take the colour under it, Esc goes back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 to 31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 to 7FFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>He&amp;x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - arrow keys move it, Enter or Esc ends</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TdlgFindColor</name>
    <message>
        <source>Find Colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Colour:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pick...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no colour: type #RRGGBB, such as #F80000, or a word such as 0x7C00</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TdlgFindSimilar</name>
    <message>
        <source>Find Similar Hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hues whose ramps look most like hue %1:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TdlgFit</name>
    <message>
        <source>Fit palette</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds %2, which is not a whole number of hues of 32. How should it become hues?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln colour(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>fills %Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TdlgFix</name>
    <message>
        <source>&amp;Hue:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TdlgRamp</name>
    <message>
        <source>Make Ramp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dark end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Light end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Pick...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the base colour in the Color Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue &amp;shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Degrees the hue turns at each end: toward orange at the light end, toward blue at the dark end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too narrow for 32 colours: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln step(s) share(s) a colour</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tint::TdlgRange</name>
    <message>
        <source>Range Builder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+click marks a stop: with two or more, Spread fills between them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Spread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spread evenly in &amp;lightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Make ramp from this colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+click or Alt+Shift+S to spread evenly in lightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ramp...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make a ramp from the colour of the swatch the run starts at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O&amp;K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A hue name holds at most %1 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be stored in a hue name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To spread a range from one color to another, click the starting color 
and drag the mouse to the ending color; then click Spread.  To 
change a color, double click on it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TfrmHues</name>
    <message>
        <source>Hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ramp from Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hues - %1[*]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tintbench
Written by the Tintbench developers
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TfrmPreview</name>
    <message>
        <source>Pictures (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown as its grey levels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Background:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Picture...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Samples</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open the picture %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opening %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show a picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hue: open a hue file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightness rises from 0 to 31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightness rises from 0 to 31 but falls at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightness falls from 0 to 31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightness falls from 0 to 31 but rises at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightness ends where it starts and falls at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lightness is the same from 0 to 31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview - hue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview - hue %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tint::TfrmProblems</name>
    <message>
        <source>No problems found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;roblems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next Problem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous Pro&amp;blem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No table is open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking the hues...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The check was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked %1: no problems found</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln problem(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hue(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>check the hues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Near-copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This hue &amp;only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The check did not finish.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%L1 of %Ln problem(s) shown</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
</TS>
