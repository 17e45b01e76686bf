#pragma once

#include <map>
#include <string>

// The prompt as each language's user reads it, keyed by the translation's
// language ("en" is the US English source).
inline const std::map<std::string, std::string> kPromptTexts = {
    {"en", "Please insert the ZQ Scanning Software CD and click OK."},
    {"de", "Bitte legen Sie die CD mit der ZQ Scanning Software ein und klicken Sie auf OK."},
    {"es", "Inserte el CD del software ZQ Scanning y haga clic en Aceptar."},
    {"fr", "Veuillez insérer le CD du logiciel ZQ Scanning et cliquer sur OK."},
    {"it", "Inserire il CD del software ZQ Scanning e fare clic su OK."},
    {"ko", "ZQ Scanning 소프트웨어 CD를 넣고 [확인]을 클릭하십시오."},
    {"nl", "Plaats de cd met de ZQ Scanning-software en klik op OK."},
    {"pt", "Insira o CD do software ZQ Scanning e clique em OK."},
    {"ru", "Вставьте компакт-диск с программным обеспечением ZQ Scanning и нажмите кнопку OK."},
    {"zh_Hans", "请插入 ZQ Scanning 软件光盘，然后单击“确定”。"},
    {"zh_Hant", "請插入 ZQ Scanning 軟體光碟，然後按一下「確定」。"},
};
