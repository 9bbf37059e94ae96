// The text palette's sample: the text to place shown in the font and faces of the chosen text style.
#include "PaletteFixture.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "elements/drafting/STxtListe.h"
#include "foundation/Fontes.h"
#include "platform/framework/EditText.h"
#include "shell/ElementCommands.h"
#include "ui/frame/DialogFrame.h"
#include "ui/palettes/PalCallbacks.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Each case adds a text style to the document, makes it current and calls DrawTextSample, then
// checks the outcome at three depths: the text style held by the palette's field, the font of the
// native editor, and the pixels. The text itself comes from the global gInputTexte, which has to
// be filled before the sample is drawn and emptied at the end because it outlives the test.
class PalTextSampleTest : public kuvtest::PaletteFixture {
protected:
  // A text style of that font and face, made the text settings' current style.
  void ChooseStyle(const char* font, std::int16_t face)
  {
    auto* styles = dynamic_cast<STxtListe*>(doc->GetBase()->GetListeStyleTxt());
    ASSERT_NE(styles, nullptr);
    // The style goes into the document's list and the settings receive only its identifier; 0
    // means that adding failed.
    const std::uint32_t id = styles->AddStyleTexte(0, "", 2540, 3175, 1, face, 1, 1, font, font);
    styles->Unlock();
    ASSERT_NE(id, 0u);
    doc->GetPreferences()->fTexteParam->fStyle.Set(id);
  }

  QImage FieldPicture(platform::TView& field)
  {
    // Pending events are handled first, so the picture shows the field after its latest change.
    QApplication::processEvents();
    return platform::qt::WidgetOf(field)->grab().toImage();
  }
};

TEST_F(PalTextSampleTest, SampleShowsTheTextToPlaceInTheChosenStylesFontAndFaces)
{
  char font[256] = {};
  // The name is taken from the font table because a fixed one might not exist on the machine
  // running the test.
  ASSERT_EQ(gFontes.IndToName(1, font, sizeof font), 0) << "the font table has a font";
  PalKuV* palette = OpenPalette(1023);
  ASSERT_NE(palette, nullptr);
  auto* field = dynamic_cast<platform::TEditText*>(palette->FindSubView('text'));
  ASSERT_NE(field, nullptr);
  gInputTexte.SetStr("Sample text");

  struct Case {
    const char* font;
    std::int16_t face;
    const char* shownFont;  // empty: the default font
    bool bold, italic;
  };
  // Face 1 gives bold and face 3 gives bold and italic, so the faces are bits: 3 = 1 + 2. The
  // unknown font loses its name but keeps its face. The plain case must stay first, as the later
  // pictures are compared with it.
  const Case cases[] = {
      {font, 0, font, false, false},
      {font, 3, font, true, true},
      {"No such font", 1, "", true, false},
  };
  QImage plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.face));
    ChooseStyle(c.font, c.face);
    // The call is given the 'coul' view, yet its effect is read on the 'text' field of the same
    // palette.
    DrawTextSample(palette->FindSubView('coul'));
    const std::optional<platform::TextStyle>& style = field->GetTextStyle();
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->fontName, c.shownFont);
    EXPECT_EQ(style->bold, c.bold);
    EXPECT_EQ(style->italic, c.italic);
    EXPECT_EQ(style->size, gSampleTexteSize) << "0: the platform's own size";
    const QFont shown = platform::qt::WidgetOf(*field)->GetNativeEditor()->font();
    EXPECT_EQ(shown.bold(), c.bold);
    EXPECT_EQ(shown.italic(), c.italic);
    const QImage picture = FieldPicture(*field);
    if (c.face == 0)
      plain = picture;
    else
      EXPECT_NE(picture, plain) << "the faces show";
  }
  EXPECT_EQ(field->GetText(), u"Sample text") << "the sample is the text to place";
  ChooseStyle(font, 3);
  DrawTextSample(palette->FindSubView('coul'));
  SavePicture(*palette, "palette-1023-sample");
  gInputTexte.SetStr("");
}

}  // namespace
