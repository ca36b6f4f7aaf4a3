/* Placeholder so that the nuv_upl target has a source until the upload program's modules exist.
   Delete this file when the first real nuv_upl source is added. */
