#pragma once
// The developer panel's cloud tab: it only holds what a cloud view built on it needs,
// the template of a file row (a MetaDataUI) and the refresh and share buttons.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "kestrel/developer-panel/BaseTabController.h"

namespace kestrel {

class CloudDevPanelTab : public BaseTabController {
public:
    CloudDevPanelTab() : BaseTabController("Cloud") {}

    engine::GameObject* metaDataTemplate() const { return _metaDataTemplate.get(); }
    void SetMetaDataTemplate(engine::GameObject* rowTemplate) { _metaDataTemplate = rowTemplate; }
    PanelButton* refreshButton() const { return _refreshButton; }
    void SetRefreshButton(PanelButton* button) { _refreshButton = button; }
    PanelButton* shareButton() const { return _shareButton; }
    void SetShareButton(PanelButton* button) { _shareButton = button; }

private:
    engine::Ref<engine::GameObject> _metaDataTemplate;
    PanelButton* _refreshButton = nullptr;
    PanelButton* _shareButton = nullptr;
};

} // namespace kestrel
