namespace mxq
{

void MxqMessageHandler::handleQuery (const Message&, void*) {}

} // namespace mxq
