-- A real client: Neovim's own LSP client (the 0.7 API) talks to "quivex lsp
-- --stdio" about one script and writes what it got to a JSON file.
-- Environment: QUIVEX_PROGRAM, QUIVEX_SCRIPT, QUIVEX_RESULT.
local program = os.getenv('QUIVEX_PROGRAM')
local script = os.getenv('QUIVEX_SCRIPT')
local result_file = os.getenv('QUIVEX_RESULT')
local got = { errors = {} }

local function finish()
  vim.fn.writefile({ vim.fn.json_encode(got) }, result_file)
  vim.cmd('qall!')
end

local ok, problem = pcall(function()
  vim.cmd('edit ' .. vim.fn.fnameescape(script))
  local buf = vim.api.nvim_get_current_buf()
  local published = nil
  local exited = false
  local client_id = vim.lsp.start_client({
    name = 'quivex',
    cmd = { program, 'lsp', '--stdio' },
    root_dir = vim.fn.fnamemodify(script, ':h'),
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        if result and result.diagnostics and #result.diagnostics > 0 then published = result.diagnostics end
        return vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
      end,
    },
    on_exit = function(code, signal)
      got.exit_code = code
      got.exit_signal = signal
      exited = true
    end,
  })
  if not client_id then error('the client did not start') end
  vim.lsp.buf_attach_client(buf, client_id)

  got.waited_for_diagnostics = vim.wait(20000, function()
    return published ~= nil and #vim.diagnostic.get(buf) > 0
  end, 50)
  got.diagnostics = published or {}
  got.shown_diagnostics = #vim.diagnostic.get(buf)

  local uri = vim.uri_from_bufnr(buf)
  local function ask(name, method, line, character, extra)
    local params = { textDocument = { uri = uri }, position = { line = line, character = character } }
    for k, v in pairs(extra or {}) do params[k] = v end
    local answers, err = vim.lsp.buf_request_sync(buf, method, params, 10000)
    if not answers then
      table.insert(got.errors, name .. ': ' .. tostring(err))
      return
    end
    for _, answer in pairs(answers) do
      if answer.error then table.insert(got.errors, name .. ': ' .. vim.inspect(answer.error)) end
      got[name] = answer.result == nil and vim.NIL or answer.result
    end
  end
  -- Positions are UTF-16 columns: "ä" and the emoji stand before some of them.
  ask('hover_command', 'textDocument/hover', 4, 11)
  ask('hover_argument', 'textDocument/hover', 7, 10)
  ask('definition_label', 'textDocument/definition', 2, 18)
  ask('definition_script', 'textDocument/definition', 3, 8)
  ask('references', 'textDocument/references', 6, 2, { context = { includeDeclaration = true } })
  ask('completion', 'textDocument/completion', 5, 6)
  local answers = vim.lsp.buf_request_sync(buf, 'textDocument/documentSymbol', { textDocument = { uri = uri } }, 10000)
  for _, answer in pairs(answers or {}) do got.symbols = answer.result end

  vim.lsp.stop_client(client_id)
  got.exited = vim.wait(10000, function() return exited end, 50)
end)
if not ok then table.insert(got.errors, tostring(problem)) end
finish()
