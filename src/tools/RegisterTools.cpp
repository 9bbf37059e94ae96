// The tool makers of this layer, by command number.
#include "tools/RegisterTools.h"

#include "shell/Fonction.h"
#include "tools/FoncAccessoire.h"
#include "tools/FoncBloc.h"
#include "tools/FoncBoite.h"
#include "tools/FoncCercle.h"
#include "tools/FoncClip.h"
#include "tools/FoncContour.h"
#include "tools/FoncContourEdit.h"
#include "tools/FoncCotation.h"
#include "tools/FoncCotationEdit.h"
#include "tools/FoncCouper.h"
#include "tools/FoncCrBloc.h"
#include "tools/FoncDeformerBloc.h"
#include "tools/FoncHuisserie.h"
#include "tools/FoncMultiFace.h"
#include "tools/FoncOuv.h"
#include "tools/FoncOuvEdit.h"
#include "tools/FoncPntB.h"
#include "tools/FoncPoseDrawing.h"
#include "tools/FoncRaccord.h"
#include "tools/FoncRotationChaine.h"
#include "tools/FoncSegment.h"
#include "tools/FoncTexte.h"
#include "tools/FonctionT.h"
#include "tools/FoncSelect.h"
#include "tools/KbdPnt3Dialog.h"

#include <memory>

namespace {

// Ties command numbers to tool classes at start-up. RegisterTools calls the template once per
// number, and each call hands over a maker that builds a fresh Tool and returns it as a Fonction
// the caller owns. The number given to the maker goes on to the tool's constructor, so one class
// can serve several commands. No number is repeated among the Register calls below, so their order
// among themselves does not decide which class answers a command. The function also installs the
// editor of clicked points.
template <class Tool>
void Register(std::uint32_t command)
{
  // The lambda captures nothing: the class is fixed by the template argument and the number
  // arrives when the maker runs, so a tool class needs a constructor that accepts the command
  // number.
  RegisterToolMaker(command, [](std::uint32_t c) { return std::unique_ptr<Fonction>(std::make_unique<Tool>(c)); });
}

}  // namespace

// Some numbers exist only inside a range loop, so a text search for 1022 or 1602 finds nothing
// here: look through the loops before giving a number to another class.
void RegisterTools()
{
  // Static because its address is handed over on the next line: a plain local would leave that
  // pointer dangling once this function returns.
  static KbdPnt3Editor editor;
  ClickPointEditorRegistration::Set(&editor);
  // FonctionT is made as a tool in its own right here, so it must stay constructible: a pure
  // virtual method added to it would break this line.
  Register<FonctionT>(9998);
  Register<FoncReprendBloc>(1002);
  // 1024 follows the 1020 to 1023 loop below but belongs with 1003; widening that loop would
  // register it a second time, under FoncBloc3Pt.
  for (std::uint32_t command : {1003u, 1024u})
    Register<FoncBloc4Pt>(command);
  for (std::uint32_t command : {1004u, 1012u})
    Register<FoncBloc2Pt>(command);
  Register<FoncBlocCentre>(1005);
  for (std::uint32_t command = 1020; command <= 1023; ++command)
    Register<FoncBloc3Pt>(command);
  Register<FoncDefBoite>(32208);
  for (std::uint32_t command : {1401u, 1600u, 1605u})
    Register<FoncCrContour>(command);
  // Both bounds are included. The neighbours 1600 and 1605 go to FoncCrContour above, and 1606 to
  // FoncContourSurface at the end.
  for (std::uint32_t command = 1601; command <= 1604; ++command)
    Register<FoncCrContourRect>(command);
  for (std::uint32_t command : {1613u, 1614u})
    Register<FoncCrPolygone>(command);
  for (std::uint32_t command : {1615u, 1616u})
    Register<FoncCrEllipse>(command);
  Register<FoncCrContour2Seg>(1619);
  for (std::uint32_t command : {1607u, 1608u, 1617u, 1618u})
    Register<FoncCreaPiece>(command);
  for (std::uint32_t command : {1400u, 1404u, 1405u})
    Register<FoncCrTexte>(command);
  for (std::uint32_t command : {1200u, 1205u, 1206u, 1207u})
    Register<FoncCrSeg>(command);
  Register<FoncCrSegCh>(1201);
  for (std::uint32_t command : {1202u, 1203u})
    Register<FoncCrSegPerPar>(command);
  Register<FoncCrSegTang>(1204);
  for (std::uint32_t command : {1210u, 1211u})
    Register<FoncRaccordSeg>(command);
  for (std::uint32_t command : {1212u, 1213u, 1214u})
    Register<FoncDeformerSeg>(command);
  Register<FoncTrimT>(1215);
  // The numbers 1300 to 1313 are shared among five classes without following numeric order: 1301
  // makes a FoncCrCercle2Pt, 1302 a FoncCrCercle and 1303 a FoncCrCercle2Pt again.
  for (std::uint32_t command : {1302u, 1307u, 1312u, 1313u})
    Register<FoncCrCercle>(command);
  for (std::uint32_t command : {1300u, 1308u})
    Register<FoncCrCercle1Pt>(command);
  for (std::uint32_t command : {1301u, 1303u, 1306u, 1311u})
    Register<FoncCrCercle2Pt>(command);
  for (std::uint32_t command : {1304u, 1309u})
    Register<FoncCrCercleTang1>(command);
  for (std::uint32_t command : {1305u, 1310u})
    Register<FoncCrCercleTang2>(command);
  // The loop must stop at 1903, since 1904 and 1905 have classes of their own.
  for (std::uint32_t command = 1900; command <= 1903; ++command)
    Register<FoncCrPntB>(command);
  Register<FoncCrNPntB>(1904);
  Register<FoncCrMultiFace>(1800);
  Register<FoncCrDPntB>(1905);
  for (std::uint32_t command : {1907u, 1909u})
    Register<FoncCrNCerPntB>(command);
  RegisterOutilsSelectionEtVue();
  for (std::uint32_t command : {330u, 23008u})
    Register<FoncRaccordL>(command);
  for (std::uint32_t command : {331u, 23009u})
    Register<FoncRaccordT>(command);
  Register<FoncRaccord0>(332);
  for (std::uint32_t command : {1000u, 1001u})
    Register<FoncCrBlocChaine>(command);
  // 1014 and 1018 are absent from this list because each has its own class just below.
  for (std::uint32_t command : {1006u, 1007u, 1008u, 1009u, 1010u, 1013u, 1015u, 1016u, 1017u, 1019u})
    Register<FoncDeformerBloc>(command);
  Register<FoncEdit3Z>(1018);
  Register<FoncDeformerBlocLasso>(1014);
  // TransformationParCommande has no case for either number and answers NotMine to both.
  for (std::uint32_t command : {11014u, 11018u})
    Register<FoncRotationChaine>(command);
  for (std::uint32_t command : {1100u, 1120u})
    Register<FoncCrOuv>(command);
  Register<FoncCrOuv2Pt>(1119);
  Register<FoncCrOuv4Pt>(1118);
  Register<FoncCrOuvHui>(1121);
  for (std::uint32_t command : {1101u, 1102u, 1122u})
    Register<FoncDeformerOuv>(command);
  Register<FoncReprendOuv>(1106);
  Register<FoncEditOuv>(1107);
  Register<FoncEffaceOuv>(1117);
  for (std::uint32_t command : {23000u, 23001u, 23002u, 23010u})
    Register<FoncCouperBloc>(command);
  Register<FoncCouperSelection>(23003);
  Register<FoncPoseAcc>(1700);
  for (std::uint32_t command : {1701u, 1709u})
    Register<FoncPoseAccLigne>(command);
  Register<FoncPoseAccPlan>(1702);
  Register<FoncPoseAcc2Pt>(1703);
  for (std::uint32_t command : {1704u, 1705u})
    Register<FoncPose1Acc3Pt>(command);
  for (std::uint32_t command : {1706u, 1707u})
    Register<FoncPermuteAcc>(command);
  Register<FoncOpenAcc>(1708);
  Register<FoncPoseHui>(1750);
  Register<FoncEffaceHui>(1751);
  Register<FoncReprendHui>(1752);
  Register<FoncEditHui>(1753);
  Register<FoncRotHui>(1754);
  for (std::uint32_t command : {1755u, 1756u})
    Register<FoncPermuteHui>(command);
  Register<FoncOpenHui>(1757);
  Register<FoncRot2Hui>(1758);
  Register<FoncPoseDrawing>(2100);
  Register<FonctionAddClipAccessoire2D>(2101);
  Register<FonctionMoveClipAccessoire2D>(2102);
  Register<FonctionFitToClipAccessoire2D>(2103);
  Register<FonctionMoveInClipAccessoire2D>(2104);
  Register<FoncPoseDrawingFit>(2105);
  Register<FoncOpenAcc2D>(2106);
  Register<FonctionMoveCoteClipAcc2>(2107);
  Register<FonctionMoveCoinClipAcc2>(2108);
  Register<FoncCrCotation>(1500);
  for (std::uint32_t command : {1501u, 1511u, 1516u, 1517u})
    Register<FoncCrCotAuto>(command);
  for (std::uint32_t command : {1512u, 1518u})
    Register<FoncCrCotAuto3>(command);
  for (std::uint32_t command : {1502u, 1503u, 1514u})
    Register<FoncCrCotChaine>(command);
  // The loop ends at 1507 because 1508, 1509 and 1510 go to three separate classes.
  for (std::uint32_t command = 1504; command <= 1507; ++command)
    Register<FoncCrCotRadial>(command);
  Register<FoncCrCotAngle>(1508);
  Register<FoncDepTextCot>(1509);
  Register<FoncCentreTextCot>(1510);
  Register<FoncSupSousCot>(1515);
  Register<FoncContourAddPt>(1611);
  Register<FoncContourMovePt>(1610);
  Register<FoncContourDelPt>(1612);
  Register<FoncCoupeContour1>(1620);
  Register<FoncCoupeContour2>(1621);
  Register<FoncContourSurface>(1606);
}
